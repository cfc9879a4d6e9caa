/*
 * Splits markup into styled runs in one pass from left to right. Text between tags goes out
 * through emit in the current style; an understood opening tag pushes the style in force onto a
 * stack and a matching closing tag restores it. Whatever is not understood is emitted as text, so
 * bad markup never fails.
 */
#include "engine/ui/RichText.h"

#include <charconv>
#include <cmath>

#include "engine/ui/ColorUtility.h"

namespace engine {

namespace {

struct Open {
    std::string name;
    TextRun style;  // the style in force before the tag
};

std::string_view unquote(std::string_view v) {
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) return v.substr(1, v.size() - 2);
    return v;
}

// Applies an opening tag to the style; false when it is not one we know.
bool applyTag(std::string_view name, std::optional<std::string_view> value, TextRun& style) {
    if (!value) {
        // The assignment doubles as the result: it sets the flag and returns true.
        if (name == "b") return style.bold = true;
        if (name == "i") return style.italic = true;
        if (name == "u") return style.underline = true;
        if (name == "s") return style.strikethrough = true;
        return false;
    }
    const std::string_view v = unquote(*value);
    if (name == "color") {
        auto color = ColorUtility::parseHtmlString(v);
        if (!color) return false;
        style.color = color;
        return true;
    }
    if (name == "size") {
        float points = 0.0f;
        const char* end = v.data() + v.size();
        auto [ptr, ec] = std::from_chars(v.data(), end, points);
        // The whole value must be a positive number: "12px" stops before the end and is refused,
        // as are "inf" and "nan", which from_chars can read.
        if (ec != std::errc() || ptr != end || !std::isfinite(points) || points <= 0.0f) return false;
        style.size = points;
        return true;
    }
    return false;
}

}  // namespace

std::vector<TextRun> RichText::parse(std::string_view markup) {
    std::vector<TextRun> runs;
    std::vector<Open> open;
    TextRun current;
    auto emit = [&](std::string_view text) {
        if (text.empty()) return;
        if (!runs.empty()) {
            TextRun& last = runs.back();
            TextRun styleOfLast = last;
            // The text is evened out so that the comparison covers the style alone. Equal
            // neighbours merge: "a<b></b>c" gives the single run "ac".
            styleOfLast.text = current.text;
            if (styleOfLast == current) {
                last.text += text;
                return;
            }
        }
        TextRun run = current;
        run.text = std::string(text);
        runs.push_back(std::move(run));
    };

    std::size_t i = 0;
    while (i < markup.size()) {
        const std::size_t lt = markup.find('<', i);
        if (lt == std::string_view::npos) {
            emit(markup.substr(i));
            break;
        }
        emit(markup.substr(i, lt - i));
        const std::size_t gt = markup.find('>', lt + 1);
        if (gt == std::string_view::npos) {
            emit(markup.substr(lt));
            break;
        }
        const std::string_view tag = markup.substr(lt + 1, gt - lt - 1);
        bool understood = false;
        if (tag == "br" || tag == "br/") {
            emit("\n");
            understood = true;
        } else if (!tag.empty() && tag.front() == '/') {
            // Only the innermost tag can close. In "<b><i>x</b>" the closing tag meets "i" on the
            // stack, so it is shown as text and both styles go on.
            if (!open.empty() && open.back().name == tag.substr(1)) {
                current = open.back().style;
                current.text.clear();
                open.pop_back();
                understood = true;
            }
        } else {
            const std::size_t eq = tag.find('=');
            const std::string_view name = tag.substr(0, eq);
            std::optional<std::string_view> value;
            if (eq != std::string_view::npos) value = tag.substr(eq + 1);
            // Tries the tag on a copy, so a refused tag leaves the current style untouched and
            // pushes nothing.
            TextRun styled = current;
            if (applyTag(name, value, styled)) {
                open.push_back(Open{std::string(name), current});
                current = styled;
                understood = true;
            }
        }
        if (!understood) emit(markup.substr(lt, gt - lt + 1));
        i = gt + 1;
    }
    return runs;
}

std::string RichText::plainText(std::string_view markup) {
    std::string out;
    for (const auto& run : parse(markup)) out += run.text;
    return out;
}

}  // namespace engine
