#include "app/shared/ImageFillSetter.h"

#include <algorithm>

namespace Generics::Variables {

namespace {

// Where value lies between a and b, clamped to 0..1; 0 for an empty range.
float inverseLerp(float a, float b, float value) {
    if (a == b) return 0.0f;
    return std::clamp((value - a) / (b - a), 0.0f, 1.0f);
}

}  // namespace

void ImageFillSetter::awake() { lastKnownVal = Variable.Value(); }

void ImageFillSetter::update() {
    float value = Variable.Value();
    if (value != lastKnownVal) {
        lastKnownVal = value;
        m_OnValueChanged.invoke();
    }
    if (Image) Image->setFillAmount(inverseLerp(Min.Value(), Max.Value(), value));
}

}  // namespace Generics::Variables
