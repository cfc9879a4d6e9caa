#pragma once

#include <string>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/ui/Selectable.h"

namespace engine {

class GameObject;
class TextLabel;

// A one-line text entry. The text is shown by its text component; the placeholder object
// shows while the text is empty.
class InputField : public ComponentOf<InputField, Selectable> {
public:
    Event<const std::string&> onValueChanged;
    Event<const std::string&> onEndEdit;

    const std::string& text() const { return text_; }
    // Cut to the character limit (whole UTF-8 characters); raises onValueChanged when the
    // kept text changes.
    void setText(std::string text);
    void setTextWithoutNotify(std::string text);

    int characterLimit() const { return characterLimit_; }
    void setCharacterLimit(int limit) { characterLimit_ = limit; }  // 0: none

    TextLabel* textComponent() const { return textComponent_.get(); }
    void setTextComponent(TextLabel* label);
    GameObject* placeholder() const { return placeholder_.get(); }
    void setPlaceholder(GameObject* placeholder);

    // The user types the whole text and leaves the field: setText, then onEndEdit. False
    // when the field could not be used.
    bool type(const std::string& text);

private:
    void set(std::string text, bool notify);
    void refreshShown();

    std::string text_;
    int characterLimit_ = 0;
    Ref<TextLabel> textComponent_;
    Ref<GameObject> placeholder_;
};

}  // namespace engine
