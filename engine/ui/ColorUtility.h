#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/ui/Color.h"

namespace engine {

// HTML colour texts: "#RGB", "#RGBA", "#RRGGBB", "#RRGGBBAA" (hexadecimal digits in either
// case; alpha 1 when not given) and the common names ("red", "teal", "grey", ... in any
// letter case). Written back as upper-case hexadecimal digits without "#".
class ColorUtility {
public:
    static bool tryParseHtmlString(std::string_view text, Color& color);
    static std::optional<Color> parseHtmlString(std::string_view text);
    static std::string toHtmlStringRGB(const Color& color);
    static std::string toHtmlStringRGBA(const Color& color);
};

}  // namespace engine
