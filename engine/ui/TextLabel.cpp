/*
 * Returns the text as runs or as a plain string, parsing markup on each call while rich text is
 * on.
 */
#include "engine/ui/TextLabel.h"

namespace engine {

std::vector<TextRun> TextLabel::runs() const {
    if (richText_) return RichText::parse(text_);
    if (text_.empty()) return {};
    TextRun run;
    run.text = text_;
    return {run};
}

std::string TextLabel::shownText() const { return richText_ ? RichText::plainText(text_) : text_; }

}  // namespace engine
