/*
 * Keeps a value within a range whose ends may come in either order. Setters pass it through
 * clampValue, and set() notifies only if the kept value differs.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

namespace engine {

float Slider::clampValue(float value) const {
    // NaN would survive std::clamp and, being unequal to itself, make set() notify on every call.
    if (std::isnan(value)) return min_;
    float v = std::clamp(value, std::min(min_, max_), std::max(min_, max_));
    return whole_ ? std::round(v) : v;
}

void Slider::setRange(float min, float max) {
    min_ = min;
    max_ = max;
    value_ = clampValue(value_);
}

void Slider::setWholeNumbers(bool whole) {
    whole_ = whole;
    value_ = clampValue(value_);
}

void Slider::set(float value, bool notify) {
    const float kept = clampValue(value);
    if (kept == value_) return;
    value_ = kept;
    if (notify) onValueChanged.invoke(value_);
}

void Slider::setValue(float value) { set(value, true); }
void Slider::setValueWithoutNotify(float value) { set(value, false); }

// Equal ends would divide by zero. Reversed ends work: from 10 to 0, the value 7.5 gives -2.5 /
// -10 = 0.25.
float Slider::normalizedValue() const { return max_ == min_ ? 0.0f : (value_ - min_) / (max_ - min_); }

void Slider::setNormalizedValue(float fraction) { setValue(min_ + (max_ - min_) * fraction); }

bool Slider::drag(float value) {
    if (!isInteractable()) return false;
    setValue(value);
    return true;
}

}  // namespace engine
