#pragma once

#include <cstddef>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "engine/packages/Hash128.h"

namespace engine {

// The zip container of a content package: every entry read into memory by name. Packages
// come from outside, so reading is bounded (entry count and total size) and never throws.
class PackageArchive {
public:
    static constexpr std::size_t kMaxEntries = 4096;
    static constexpr std::size_t kMaxTotalBytes = std::size_t{512} << 20;

    std::map<std::string, std::string> entries;

    // Nothing, with the reason in *error, when the file is missing, not a zip or too large.
    static std::optional<PackageArchive> read(const std::filesystem::path& file, std::string* error = nullptr);
    // Writes every entry (stored with fixed times, so equal content gives equal files)
    // through a temporary file renamed into place; false with the reason on failure.
    bool write(const std::filesystem::path& file, std::string* error = nullptr) const;

    const std::string* find(const std::string& name) const;
    // The version hash of the content: the first 128 bits of SHA-256 over the entries in name
    // order, each as name, NUL, 8-byte little-endian size, bytes.
    Hash128 contentHash() const;
};

}  // namespace engine
