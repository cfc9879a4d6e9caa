#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sampleserver {

// The sample bucket as the storage service shows it on its virtual host: the files of the
// bucket folder under their relative paths as keys, and the built content packages under
// the content folder's "Android/". Read from the disk at each request, so edited files show.
class BucketListing {
public:
    static constexpr std::size_t PAGE_SIZE = 1000;  // the service's page size
    static constexpr std::string_view XML_NAMESPACE = "http://s3.amazonaws.com/doc/2006-03-01/";

    struct Object {
        std::string key;
        std::filesystem::path file;
        std::uint64_t size = 0;
        std::chrono::system_clock::time_point lastModified;
    };

    BucketListing(std::string bucketName, std::filesystem::path bucketDir, std::string packagesKeyPrefix,
                  std::filesystem::path packagesDir);

    // Every object, keys in the service's order (bytewise).
    std::vector<Object> objects() const;
    // The file of a key, or nothing when no such object exists (or the key could leave the
    // folders: "..", ".", empty segments, NUL).
    std::optional<Object> find(std::string_view key) const;

    // A version 1 listing page: keys after marker that start with prefix, at most maxKeys
    // of them (1 to PAGE_SIZE).
    std::string page(std::string_view prefix, std::string_view marker, std::size_t maxKeys = PAGE_SIZE) const;

    // "2026-12-24T10:00:00.000Z", as the service writes object times.
    static std::string isoTime(std::chrono::system_clock::time_point time);
    // The quoted MD5 of the file, as the service's ETag of a single-part object.
    static std::string etagOf(const std::filesystem::path& file);

private:
    std::string bucketName_;
    std::filesystem::path bucketDir_;
    std::string packagesKeyPrefix_;
    std::filesystem::path packagesDir_;
};

}  // namespace sampleserver
