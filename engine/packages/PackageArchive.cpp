/*
 * Moves a package between a zip file and the entries map, and hashes that map. read checks each
 * entry's declared size against the limit before allocating memory for it, and returns the result
 * only when every file entry was read in full. write goes the other way through a temporary file.
 * The map's name order fixes the order of both the written entries and the hashed ones, so the
 * hash depends on names and contents, not on how the zip was packed.
 */
#include "engine/packages/PackageArchive.h"

#include <openssl/evp.h>
#include <zip.h>

#include <array>
#include <cstdint>
#include <memory>
#include <system_error>

namespace engine {

namespace {

using ArchivePtr = std::unique_ptr<zip_t, void (*)(zip_t*)>;

// Returns false so that write can return the result directly; read ignores it and returns nullopt
// itself.
bool fail(std::string* error, std::string why) {
    if (error) *error = std::move(why);
    return false;
}

}  // namespace

std::optional<PackageArchive> PackageArchive::read(const std::filesystem::path& file, std::string* error) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) {
        fail(error, "no such file");
        return std::nullopt;
    }
    int code = 0;
    zip_t* raw = zip_open(file.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!raw) {
        fail(error, "not a zip archive");
        return std::nullopt;
    }
    ArchivePtr archive(raw, zip_discard);
    const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    if (count < 0 || static_cast<std::size_t>(count) > kMaxEntries) {
        fail(error, "too many entries in the archive");
        return std::nullopt;
    }
    PackageArchive out;
    std::size_t total = 0;
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(archive.get(), static_cast<zip_uint64_t>(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME) ||
            !(st.valid & ZIP_STAT_SIZE)) {
            fail(error, "unreadable archive entry");
            return std::nullopt;
        }
        std::string name = st.name;
        if (!name.empty() && name.back() == '/') continue;  // folder entries carry nothing
        // Compared by subtraction because total plus size could overflow; total never exceeds the
        // limit, so the difference cannot wrap. With 500 MiB counted, an entry of 12 MiB still
        // fits and one byte more fails.
        if (st.size > kMaxTotalBytes - total) {
            fail(error, "archive content too large");
            return std::nullopt;
        }
        total += static_cast<std::size_t>(st.size);
        std::unique_ptr<zip_file_t, int (*)(zip_file_t*)> entry(
            zip_fopen_index(archive.get(), static_cast<zip_uint64_t>(i), 0), zip_fclose);
        if (!entry) {
            fail(error, "cannot open archive entry " + name);
            return std::nullopt;
        }
        std::string bytes(static_cast<std::size_t>(st.size), '\0');
        const zip_int64_t got = bytes.empty() ? 0 : zip_fread(entry.get(), bytes.data(), bytes.size());
        // A short read and an error of -1 both differ from the declared size; an empty entry skips
        // the read and passes with 0.
        if (got != static_cast<zip_int64_t>(bytes.size())) {
            fail(error, "corrupt archive entry " + name);
            return std::nullopt;
        }
        out.entries[std::move(name)] = std::move(bytes);
    }
    return out;
}

bool PackageArchive::write(const std::filesystem::path& file, std::string* error) const {
    const auto temp = std::filesystem::path(file.string() + ".part");
    std::error_code ec;
    // ZIP_EXCL below refuses an existing file, so a leftover from an interrupted write has to go
    // first.
    std::filesystem::remove(temp, ec);
    int code = 0;
    zip_t* raw = zip_open(temp.c_str(), ZIP_CREATE | ZIP_EXCL, &code);
    if (!raw) return fail(error, "cannot create " + temp.string());
    ArchivePtr archive(raw, zip_discard);
    for (const auto& [name, bytes] : entries) {
        // The final 0 tells libzip not to free the buffer, which still belongs to entries.
        zip_source_t* source = zip_source_buffer(archive.get(), bytes.data(), bytes.size(), 0);
        if (!source) return fail(error, "cannot add " + name);
        const zip_int64_t index = zip_file_add(archive.get(), name.c_str(), source, ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            // A successful zip_file_add takes the source over; after a failure it is still ours to
            // free.
            zip_source_free(source);
            return fail(error, "cannot add " + name);
        }
        zip_file_set_mtime(archive.get(), static_cast<zip_uint64_t>(index), 315532800, 0);  // 1980-01-01
    }
    // zip_close writes the file; the buffers above must live until then, which they do.
    if (zip_close(archive.get()) != 0) {
        const std::string why = zip_strerror(archive.get());
        std::filesystem::remove(temp, ec);
        return fail(error, "cannot write " + file.string() + ": " + why);
    }
    // A successful zip_close has freed the handle, so zip_discard must not run on it as well.
    archive.release();
    std::filesystem::rename(temp, file, ec);
    if (ec) {
        std::filesystem::remove(temp, ec);
        return fail(error, "cannot write " + file.string() + ": " + ec.message());
    }
    return true;
}

// The pointer leads into entries and is good only while that entry stays there.
const std::string* PackageArchive::find(const std::string& name) const {
    auto it = entries.find(name);
    return it == entries.end() ? nullptr : &it->second;
}

Hash128 PackageArchive::contentHash() const {
    std::unique_ptr<EVP_MD_CTX, void (*)(EVP_MD_CTX*)> ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    EVP_DigestInit_ex(ctx.get(), EVP_sha256(), nullptr);
    for (const auto& [name, bytes] : entries) {
        // The NUL and the size mark the boundaries: without them, entry "a" holding "bc" and entry
        // "ab" holding "c" would feed the same bytes.
        EVP_DigestUpdate(ctx.get(), name.data(), name.size() + 1);  // with its NUL
        std::array<unsigned char, 8> size{};
        // Shifting out the bytes, lowest first, makes the hash independent of the machine's byte
        // order: a size of 258 gives 2, 1 and six zeros.
        for (std::size_t i = 0; i < size.size(); ++i) size[i] = static_cast<unsigned char>(bytes.size() >> (8 * i));
        EVP_DigestUpdate(ctx.get(), size.data(), size.size());
        EVP_DigestUpdate(ctx.get(), bytes.data(), bytes.size());
    }
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int length = 0;
    EVP_DigestFinal_ex(ctx.get(), digest.data(), &length);
    return Hash128::fromBytes(digest.data(), length);
}

}  // namespace engine
