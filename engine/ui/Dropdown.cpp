/*
 * Keeps a list of options, the index of the chosen one and a caption label in step. Changes of the
 * index go through set, which clamps, stores, refreshes the caption and only then notifies, so
 * listeners already see the new value.
 */
#include "engine/ui/Dropdown.h"

#include <algorithm>

#include "engine/ui/TextLabel.h"

namespace engine {

void Dropdown::addOptions(const std::vector<std::string>& texts) {
    for (const auto& t : texts) options_.push_back(OptionData{t, nullptr});
    refreshShownValue();
}

void Dropdown::addOptions(const std::vector<OptionData>& options) {
    options_.insert(options_.end(), options.begin(), options.end());
    refreshShownValue();
}

void Dropdown::clearOptions() {
    options_.clear();
    refreshShownValue();
}

void Dropdown::set(int index, bool notify) {
    // With three options, index 7 becomes 2 and -1 becomes 0; without options the result is 0.
    const int kept = options_.empty() ? 0 : std::clamp(index, 0, static_cast<int>(options_.size()) - 1);
    if (kept == value_) return;
    value_ = kept;
    refreshShownValue();
    if (notify) onValueChanged.invoke(value_);
}

void Dropdown::setValue(int index) { set(index, true); }
void Dropdown::setValueWithoutNotify(int index) { set(index, false); }

void Dropdown::refreshShownValue() {
    if (!captionText_) return;
    // clearOptions leaves value_ alone, so it can point past the list; the caption is then
    // emptied.
    const bool shown = value_ >= 0 && value_ < static_cast<int>(options_.size());
    captionText_->setText(shown ? options_[static_cast<std::size_t>(value_)].text : std::string());
}

void Dropdown::setCaptionText(TextLabel* label) {
    captionText_ = label;
    refreshShownValue();
}

bool Dropdown::choose(int index) {
    // Unlike setValue, a user's choice outside the list is refused, not clamped.
    if (!isInteractable() || index < 0 || index >= static_cast<int>(options_.size())) return false;
    setValue(index);
    return true;
}

}  // namespace engine
