#pragma once

#include "engine/core/Event.h"
#include "engine/ui/Selectable.h"

namespace engine {

// A value between a minimum and a maximum, optionally whole numbers only.
class Slider : public ComponentOf<Slider, Selectable> {
public:
    Event<float> onValueChanged;

    float minValue() const { return min_; }
    float maxValue() const { return max_; }
    // The value is clamped again into the new range (without notification).
    void setRange(float min, float max);
    bool wholeNumbers() const { return whole_; }
    void setWholeNumbers(bool whole);

    float value() const { return value_; }
    // Clamped (and rounded when whole numbers); not a number gives the minimum. Raises
    // onValueChanged when the kept value changes.
    void setValue(float value);
    void setValueWithoutNotify(float value);
    float normalizedValue() const;
    void setNormalizedValue(float fraction);

    // A user's drag to the value; false when the slider could not be used.
    bool drag(float value);

private:
    float clampValue(float value) const;
    void set(float value, bool notify);

    float min_ = 0.0f;
    float max_ = 1.0f;
    bool whole_ = false;
    float value_ = 0.0f;
};

}  // namespace engine
