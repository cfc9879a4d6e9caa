#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/ui/Color.h"
#include "engine/ui/RichText.h"

namespace engine {

// A UI text label. With rich text on, the text may carry markup tags (bold, colour, size;
// see RichText) that are read, not shown; the text itself is stored as given.
class TextLabel : public ComponentOf<TextLabel> {
public:
    // Whether a pointer over it counts as over the interface (the UI raycast's targets).
    bool raycastTarget() const { return raycastTarget_; }
    void setRaycastTarget(bool on) { raycastTarget_ = on; }

    const std::string& text() const { return text_; }
    void setText(std::string text) { text_ = std::move(text); }

    const Color& color() const { return color_; }
    void setColor(const Color& color) { color_ = color; }

    float fontSize() const { return fontSize_; }
    void setFontSize(float size) { fontSize_ = size; }

    bool richText() const { return richText_; }
    void setRichText(bool richText) { richText_ = richText; }

    // The text as styled runs: one plain run without rich text.
    std::vector<TextRun> runs() const;
    // What a reader sees: the text without the tags that were read.
    std::string shownText() const;

private:
    std::string text_;
    Color color_{0.0f, 0.0f, 0.0f, 1.0f};
    float fontSize_ = 14.0f;
    bool richText_ = true;
    bool raycastTarget_ = true;
};

}  // namespace engine
