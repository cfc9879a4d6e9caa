// Date-time and number parsing in every culture: any text either fails or gives a value that
// prints and reads back to itself, never a crash.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/culture/DateTimeText.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = [] {
        engine::Log::setEcho(false);
        return true;
    }();
    (void)quiet;
    using engine::Culture;
    using engine::DateTimeText;
    std::string_view text(reinterpret_cast<const char*>(data), size);
    for (const char* name : {"", "nl-NL", "en-US", "en-GB", "de-DE"}) {
        const Culture& culture = *Culture::find(name);
        if (auto t = DateTimeText::parse(text, culture)) {
            // Whole seconds survive the default text; the ISO text keeps the fraction.
            auto seconds = std::chrono::floor<std::chrono::seconds>(*t);
            if (DateTimeText::parse(DateTimeText::toText(*t, culture), culture) != seconds) std::abort();
            if (DateTimeText::parse(DateTimeText::format(*t, "yyyy-MM-ddTHH:mm:ss.fffffffZ"), culture) !=
                std::chrono::floor<std::chrono::duration<long, std::ratio<1, 10000000>>>(*t)) {
                std::abort();
            }
        }
        (void)DateTimeText::parseExact(text, DateTimeText::ISO8601, culture);
        (void)DateTimeText::parseExact(text, text.substr(0, 32), culture);
        if (auto v = culture.parseNumber(text)) {
            if (std::isfinite(*v) && culture.parseNumber(culture.formatNumber(*v)) != *v) std::abort();
        }
    }
    return 0;
}
