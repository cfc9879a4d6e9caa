#pragma once

#include "engine/core/Component.h"

namespace engine {

class RectTransform;

// Keeps its rectangle at a width-to-height ratio: one side follows the other, or the
// rectangle fits inside (or covers) its parent. Applied whenever the mode or ratio is set,
// when enabled and after each frame's updates.
class AspectRatioFitter : public ComponentOf<AspectRatioFitter> {
public:
    enum class AspectMode { None, WidthControlsHeight, HeightControlsWidth, FitInParent, EnvelopeParent };

    AspectMode aspectMode() const { return mode_; }
    void setAspectMode(AspectMode mode);
    float aspectRatio() const { return ratio_; }
    // Ratios of zero or less, or not numbers, are kept but not applied.
    void setAspectRatio(float ratio);

    void apply();

protected:
    void onEnable() override { apply(); }
    void lateUpdate() override { apply(); }

private:
    AspectMode mode_ = AspectMode::None;
    float ratio_ = 1.0f;
};

}  // namespace engine
