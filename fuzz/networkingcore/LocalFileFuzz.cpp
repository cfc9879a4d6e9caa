// The local-file rule: whatever the URL, the result is empty or a path inside the
// persistent data folder.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string_view>

#include "engine/core/Log.h"
#include "networkingcore/Extensions.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = [] {
        engine::Log::setEcho(false);
        return true;
    }();
    (void)quiet;
    static const std::filesystem::path folder = "/device/files";
    std::string_view text(reinterpret_cast<const char*>(data), size);
    auto uri = engine::Uri::parse(text);
    if (!uri) return 0;
    std::filesystem::path local = RerivavOveda::NetworkingCore::Misc::Extensions::ToLocalFile(*uri, folder);
    engine::Log::clearCaptured();
    if (local.empty()) return 0;
    // Lexically inside the folder, below it, with no step back up anywhere.
    auto relative = local.lexically_relative(folder);
    if (relative.empty() || relative.is_absolute()) std::abort();
    for (const auto& part : relative) {
        if (part == "..") std::abort();
    }
    for (const auto& part : local) {
        if (part == "..") std::abort();
    }
    if (local.string().find('\0') != std::string::npos || local.string().find('\\') != std::string::npos) std::abort();
    return 0;
}
