// StripHtml on any bytes (server HTML may be anything): never a crash, never longer.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "app/shared/StringExtensions.h"
#include "engine/core/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = [] {
        engine::Log::setEcho(false);
        return true;
    }();
    (void)quiet;
    const std::string_view html(reinterpret_cast<const char*>(data), size);
    if (StringExtensions::StripHtml(html).size() > html.size()) std::abort();
    engine::Log::clearCaptured();
    return 0;
}
