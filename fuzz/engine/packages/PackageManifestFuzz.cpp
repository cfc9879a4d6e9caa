// Package manifests come from downloaded packages: any text either fails with a reason or
// gives a manifest that prints and reads back to the same text, never a crash.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/packages/PackageManifest.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = [] {
        engine::Log::setEcho(false);
        return true;
    }();
    (void)quiet;
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    auto manifest = engine::PackageManifest::parse(text, &error);
    if (!manifest) {
        if (error.empty()) std::abort();
        return 0;
    }
    const std::string printed = manifest->toJson();
    auto again = engine::PackageManifest::parse(printed, &error);
    if (!again || again->toJson() != printed) std::abort();
    (void)engine::PackageManifest::parseNode(text);
    (void)engine::PackageManifest::parseScene(text);
    return 0;
}
