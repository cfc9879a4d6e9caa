/*
 * Holds the entered text and mirrors it to a label and a placeholder object. Programmatic and user
 * edits share set, which cuts the text, drops unchanged values, refreshes the display and then
 * notifies.
 */
#include "engine/ui/InputField.h"

#include "engine/core/GameObject.h"
#include "engine/ui/TextLabel.h"

namespace engine {

namespace {
// Byte length of the first limit characters of a UTF-8 text (continuation bytes do not
// start a character).
std::size_t prefixBytes(const std::string& s, int limit) {
    int count = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        // Only bytes that start a character reach count++. For a two-byte character followed by
        // "a" and limit 1, the "a" at index 2 finds count at 1, so 2 bytes are kept.
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80 && count++ == limit) return i;
    }
    return s.size();
}
}  // namespace

void InputField::set(std::string text, bool notify) {
    if (characterLimit_ > 0) text.resize(prefixBytes(text, characterLimit_));
    if (text == text_) return;
    text_ = std::move(text);
    refreshShown();
    if (notify) onValueChanged.invoke(text_);
}

void InputField::setText(std::string text) { set(std::move(text), true); }
void InputField::setTextWithoutNotify(std::string text) { set(std::move(text), false); }

void InputField::setTextComponent(TextLabel* label) {
    textComponent_ = label;
    refreshShown();
}

void InputField::setPlaceholder(GameObject* placeholder) {
    placeholder_ = placeholder;
    refreshShown();
}

void InputField::refreshShown() {
    if (textComponent_) textComponent_->setText(text_);
    if (placeholder_) placeholder_->setActive(text_.empty());
}

bool InputField::type(const std::string& text) {
    if (!isInteractable()) return false;
    setText(text);
    // Raised even when the text did not change, and with the text as cut by the limit.
    onEndEdit.invoke(text_);
    return true;
}

}  // namespace engine
