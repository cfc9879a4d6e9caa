#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Sprite.h"

namespace engine {

class TextLabel;

// A choice among options; the caption label shows the chosen one.
class Dropdown : public ComponentOf<Dropdown, Selectable> {
public:
    struct OptionData {
        std::string text;
        std::shared_ptr<Sprite> image;
    };

    Event<int> onValueChanged;

    const std::vector<OptionData>& options() const { return options_; }
    void addOptions(const std::vector<std::string>& texts);
    void addOptions(const std::vector<OptionData>& options);
    // Leaves the value as it is (there is nothing to show).
    void clearOptions();

    int value() const { return value_; }
    // Clamped to the options; raises onValueChanged when it changes.
    void setValue(int index);
    void setValueWithoutNotify(int index);
    void refreshShownValue();

    TextLabel* captionText() const { return captionText_.get(); }
    void setCaptionText(TextLabel* label);

    // A user's choice of the option with that index; false when unusable or out of range.
    bool choose(int index);

private:
    void set(int index, bool notify);

    std::vector<OptionData> options_;
    int value_ = 0;
    Ref<TextLabel> captionText_;
};

}  // namespace engine
