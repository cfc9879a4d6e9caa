/*
 * Presents two folders on disk as one flat, sorted set of storage objects. objects() walks both
 * folders and sorts the keys, page() cuts a slice from that list and writes it as XML, and find()
 * maps a single key straight to its file without a walk. Nothing is cached between calls.
 * objects() and find() must apply the same rule on which folder serves a key, or a listing would
 * show objects that cannot be fetched.
 */
#include "tools/sample-server/lib/BucketListing.h"

#include <openssl/evp.h>

#include <algorithm>
#include <ctime>
#include <fstream>
#include <memory>
#include <sstream>

#include <fmt/format.h>
#include <pugixml.hpp>

namespace sampleserver {

namespace {

// Uses the error_code overloads so that a file that vanishes or cannot be read between these calls
// gives no object instead of an exception.
std::optional<BucketListing::Object> objectOf(std::string key, const std::filesystem::path& file) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) return std::nullopt;
    const auto size = std::filesystem::file_size(file, ec);
    if (ec) return std::nullopt;
    const auto written = std::filesystem::last_write_time(file, ec);
    if (ec) return std::nullopt;
    const auto time = std::chrono::file_clock::to_sys(written);
    return BucketListing::Object{std::move(key), file, size, std::chrono::time_point_cast<std::chrono::system_clock::duration>(time)};
}

// Every regular file below the folder, keyed prefix + its relative path.
void collect(const std::filesystem::path& folder, const std::string& prefix, std::vector<BucketListing::Object>& out) {
    // The loop ends on an iteration error and keeps what was found so far. An error from
    // is_regular_file does not end it, because increment sets ec afresh before the condition is
    // tested. A missing folder adds nothing.
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec)) return;
    for (auto it = std::filesystem::recursive_directory_iterator(folder, ec); !ec && it != std::filesystem::end(it);
         it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        if (auto object = objectOf(prefix + it->path().lexically_relative(folder).generic_string(), it->path())) {
            out.push_back(std::move(*object));
        }
    }
}

// Checks the key segment by segment. Empty segments are refused as well, which rules out a leading
// slash: joining an absolute path to a folder would replace the folder.
bool safeKey(std::string_view key) {
    if (key.empty() || key.find('\0') != std::string_view::npos) return false;
    std::size_t start = 0;
    // The <= lets a trailing slash be seen: for "a/" the second round starts at 2, equal to the
    // size, and finds an empty segment. For "a/b" start ends at 4, past the size of 3, and the
    // loop stops.
    while (start <= key.size()) {
        std::size_t end = key.find('/', start);
        if (end == std::string_view::npos) end = key.size();
        const std::string_view segment = key.substr(start, end - start);
        if (segment.empty() || segment == "." || segment == "..") return false;
        start = end + 1;
    }
    return true;
}

}  // namespace

BucketListing::BucketListing(std::string bucketName, std::filesystem::path bucketDir, std::string packagesKeyPrefix,
                             std::filesystem::path packagesDir)
    : bucketName_(std::move(bucketName)),
      bucketDir_(std::move(bucketDir)),
      packagesKeyPrefix_(std::move(packagesKeyPrefix)),
      packagesDir_(std::move(packagesDir)) {}

std::vector<BucketListing::Object> BucketListing::objects() const {
    std::vector<Object> all;
    collect(bucketDir_, "", all);
    if (!packagesDir_.empty()) {
        // The packages folder is the content folder's platform folder; it replaces what the
        // bucket folder may hold there.
        std::erase_if(all, [&](const Object& o) { return o.key.starts_with(packagesKeyPrefix_); });
        collect(packagesDir_, packagesKeyPrefix_, all);
    }
    // std::string compares its characters as unsigned bytes. page() depends on this order for its
    // marker and for stopping early.
    std::sort(all.begin(), all.end(), [](const Object& a, const Object& b) { return a.key < b.key; });
    return all;
}

std::optional<BucketListing::Object> BucketListing::find(std::string_view key) const {
    if (!safeKey(key)) return std::nullopt;
    // Same precedence as in objects(): once a packages folder is set, the bucket folder is not
    // consulted for these keys, even when the package file is missing. The prefix should end in
    // "/", since the rest of the key is joined to the folder and must not start with one.
    if (!packagesDir_.empty() && key.starts_with(packagesKeyPrefix_)) {
        return objectOf(std::string(key), packagesDir_ / key.substr(packagesKeyPrefix_.size()));
    }
    return objectOf(std::string(key), bucketDir_ / key);
}

std::string BucketListing::page(std::string_view prefix, std::string_view marker, std::size_t maxKeys) const {
    // 0 becomes 1 and 5000 becomes 1000; the reply's MaxKeys shows the clamped value.
    maxKeys = std::clamp<std::size_t>(maxKeys, 1, PAGE_SIZE);
    std::vector<Object> selected;
    bool truncated = false;
    for (Object& object : objects()) {
        if (!object.key.starts_with(prefix) || std::string_view(object.key) <= marker) continue;
        // Tested before adding, so truncated is set when one more match exists beyond a full page.
        // With keys a, b, c and maxKeys 2, the page holds a and b and is truncated; asking again
        // with marker "b" gives c, not truncated. Exactly two matches leave it false.
        if (selected.size() == maxKeys) {
            truncated = true;
            break;
        }
        selected.push_back(std::move(object));
    }

    pugi::xml_document document;
    pugi::xml_node declaration = document.append_child(pugi::node_declaration);
    declaration.append_attribute("version").set_value("1.0");
    declaration.append_attribute("encoding").set_value("UTF-8");
    pugi::xml_node root = document.append_child("ListBucketResult");
    root.append_attribute("xmlns").set_value(std::string(XML_NAMESPACE).c_str());
    auto text = [](pugi::xml_node parent, const char* name, const std::string& value) {
        parent.append_child(name).text().set(value.c_str());
    };
    text(root, "Name", bucketName_);
    text(root, "Prefix", std::string(prefix));
    text(root, "Marker", std::string(marker));
    text(root, "MaxKeys", std::to_string(maxKeys));
    text(root, "IsTruncated", truncated ? "true" : "false");
    for (const Object& object : selected) {
        pugi::xml_node contents = root.append_child("Contents");
        text(contents, "Key", object.key);
        text(contents, "LastModified", isoTime(object.lastModified));
        // Reads the whole file, so the cost of a page grows with the size of its files. It is done
        // for the selected objects alone, not for the full listing.
        text(contents, "ETag", etagOf(object.file));
        text(contents, "Size", std::to_string(object.size));
        pugi::xml_node owner = contents.append_child("Owner");
        text(owner, "ID", "sample");
        text(owner, "DisplayName", "sample");
        text(contents, "StorageClass", "STANDARD");
    }
    std::ostringstream out;
    document.save(out, "", pugi::format_raw, pugi::encoding_utf8);
    return out.str();
}

std::string BucketListing::isoTime(std::chrono::system_clock::time_point time) {
    // Floors instead of truncating, so times before 1970 come out right. One millisecond before
    // the epoch is second -1, shown as 23:59:59, and the remainder below becomes (-1 + 1000) %
    // 1000 = 999.
    const auto millis = std::chrono::floor<std::chrono::milliseconds>(time);
    const std::time_t seconds = std::chrono::system_clock::to_time_t(std::chrono::floor<std::chrono::seconds>(millis));
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}.{:03}Z", utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday,
                       utc.tm_hour, utc.tm_min, utc.tm_sec, (millis.time_since_epoch().count() % 1000 + 1000) % 1000);
}

std::string BucketListing::etagOf(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    EVP_DigestInit_ex(context.get(), EVP_md5(), nullptr);
    // The last, short read fails but still delivers bytes, hence the gcount test. A file of 70000
    // bytes is hashed as 65536 and then 4464; the next read gets 0 and ends the loop.
    char buffer[65536];
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) EVP_DigestUpdate(context.get(), buffer, static_cast<std::size_t>(in.gcount()));
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_DigestFinal_ex(context.get(), digest, &length);
    std::string out = "\"";
    for (unsigned int i = 0; i < length; ++i) out += fmt::format("{:02x}", digest[i]);
    return out + "\"";
}

}  // namespace sampleserver
