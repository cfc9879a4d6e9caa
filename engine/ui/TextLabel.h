#pragma once

#include <string>
#include <utility>

#include "engine/core/Component.h"
#include "engine/ui/Color.h"

namespace engine {

// A UI text label. With rich text on, the text may carry markup tags (bold, colour, size)
// that the renderer interprets; the text itself is stored as given.
class TextLabel : public ComponentOf<TextLabel> {
public:
    const std::string& text() const { return text_; }
    void setText(std::string text) { text_ = std::move(text); }

    const Color& color() const { return color_; }
    void setColor(const Color& color) { color_ = color; }

    float fontSize() const { return fontSize_; }
    void setFontSize(float size) { fontSize_ = size; }

    bool richText() const { return richText_; }
    void setRichText(bool richText) { richText_ = richText; }

private:
    std::string text_;
    Color color_{0.0f, 0.0f, 0.0f, 1.0f};
    float fontSize_ = 14.0f;
    bool richText_ = true;
};

}  // namespace engine
