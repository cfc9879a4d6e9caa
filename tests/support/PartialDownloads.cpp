/*
 * Finds the files in a device's "partial" folder and counts those of a given size; a missing or
 * unreadable folder counts as empty.
 */
#include "tests/support/PartialDownloads.h"

#include <algorithm>
#include <system_error>

namespace testsupport {

std::vector<std::filesystem::path> PartialDownloads::of(const std::filesystem::path& device) {
    std::vector<std::filesystem::path> parts;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(device / "partial", ec), end; !ec && it != end; it.increment(ec)) {
        parts.push_back(it->path());
    }
    std::sort(parts.begin(), parts.end());
    return parts;
}

std::size_t PartialDownloads::holding(const std::filesystem::path& device, std::uintmax_t minBytes) {
    std::size_t n = 0;
    for (const auto& part : of(device)) {
        // A download can finish and its file move away after of() listed it; the error then leaves
        // it uncounted.
        std::error_code ec;
        const auto size = std::filesystem::file_size(part, ec);
        n += !ec && size >= minBytes ? 1 : 0;
    }
    return n;
}

}  // namespace testsupport
