/*
 * Wraps the standard file calls so that failures come back as false or an empty optional.
 * Removing, renaming and reading first require a regular file, while both writing calls share one
 * helper that differs only in its open mode.
 */
#include "engine/core/FileSystem.h"

#include <fstream>
#include <sstream>
#include <system_error>

namespace engine {

bool FileSystem::exists(const std::filesystem::path& path) {
    if (path.empty()) return false;
    std::error_code ec;
    // The error_code overload does not throw; a failed query reads as false.
    return std::filesystem::exists(path, ec);
}

bool FileSystem::isFile(const std::filesystem::path& path) {
    if (path.empty()) return false;
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

bool FileSystem::removeFile(const std::filesystem::path& path) {
    // std::filesystem::remove would also delete an empty folder, so anything but a regular file is
    // turned away here.
    if (!isFile(path)) return false;
    std::error_code ec;
    return std::filesystem::remove(path, ec);
}

bool FileSystem::rename(const std::filesystem::path& from, const std::filesystem::path& to) {
    if (!isFile(from)) return false;
    std::error_code ec;
    std::filesystem::rename(from, to, ec);
    return !ec;
}

std::optional<std::string> FileSystem::readText(const std::filesystem::path& path) {
    if (!isFile(path)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    // An empty file sets the fail bit on text, not on in, so it yields an empty string rather than
    // nothing.
    text << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return std::move(text).str();
}

namespace {

// Flushed before the stream is judged, so that a write the disk refuses is not reported
// as done.
bool write(const std::filesystem::path& path, std::string_view text, std::ios::openmode mode) {
    if (path.empty()) return false;
    std::error_code ec;
    // The error is not examined: if the folder is missing, opening the file fails below.
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
    std::ofstream out(path, std::ios::binary | mode);
    if (!out) return false;
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    out.flush();
    return static_cast<bool>(out);
}

}  // namespace

bool FileSystem::writeText(const std::filesystem::path& path, std::string_view text) {
    return write(path, text, std::ios::trunc);
}

bool FileSystem::appendText(const std::filesystem::path& path, std::string_view text) {
    return write(path, text, std::ios::app);
}

}  // namespace engine
