#pragma once

#include "app/shared/FloatReference.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/ui/Image.h"

namespace Generics::Variables {

// Shows a value between Min and Max as the fill of a UI image (progress bars), and tells
// listeners when the value changes.
class ImageFillSetter : public engine::ComponentOf<ImageFillSetter> {
public:
    engine::Event<> m_OnValueChanged;
    FloatReference Variable;
    FloatReference Min;
    FloatReference Max;
    engine::Ref<engine::Image> Image;
    float lastKnownVal = 0.0f;

protected:
    void awake() override;
    void update() override;
};

}  // namespace Generics::Variables
