#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// The device's file access for the system's code, which never touches the file system
// itself. Every operation reports failure through its result, never by throwing.
class FileSystem {
public:
    // True when something (file or folder) exists at the path.
    static bool exists(const std::filesystem::path& path);
    // True when a regular file exists at the path.
    static bool isFile(const std::filesystem::path& path);
    // Removes a regular file; false when there was none or it could not be removed.
    // Folders are never removed, so an empty or folder path deletes nothing.
    static bool removeFile(const std::filesystem::path& path);
    // Moves a regular file to a new name, replacing a file there in one step; false when
    // there was no file or it could not be moved.
    static bool rename(const std::filesystem::path& from, const std::filesystem::path& to);
    // The whole file as text; nothing when it cannot be read.
    static std::optional<std::string> readText(const std::filesystem::path& path);
    // Writes the text, creating missing parent folders; false on failure.
    static bool writeText(const std::filesystem::path& path, std::string_view text);
    // Appends the text to the end of the file, creating it and missing parent folders;
    // false on failure.
    static bool appendText(const std::filesystem::path& path, std::string_view text);
};

}  // namespace engine
