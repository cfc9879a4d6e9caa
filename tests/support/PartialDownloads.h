#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace testsupport {

// The temporary files of downloads under way (or left by a killed process) on a device:
// they live in its "partial" folder, never next to the files they become.
class PartialDownloads {
public:
    static std::vector<std::filesystem::path> of(const std::filesystem::path& device);
    // How many of them hold at least minBytes.
    static std::size_t holding(const std::filesystem::path& device, std::uintmax_t minBytes);
};

}  // namespace testsupport
