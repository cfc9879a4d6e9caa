#pragma once

#include <filesystem>
#include <memory>
#include <string_view>

#include "networkingtoolkit/FileWrapper.h"

// The records name their files by URL text; these are the local-file rule and the file
// wrappers for such texts. A text that is not an absolute URL has no local file.
class RecordFiles {
public:
    // The local file of the URL text; empty when there is none.
    static std::filesystem::path localFile(std::string_view url);
    // True when the local file of the URL text exists.
    static bool isPresent(std::string_view url);
    // Deletes the local file of the URL text when it exists.
    static void deleteLocalFile(std::string_view url);
    // A wrapper for the URL, dated with the last-updated text (culture-invariant) when that
    // is non-empty and parses, else undated. Nothing when the text is not a URL.
    static std::shared_ptr<RerivavOveda::NetworkingToolkit::Classes::FileWrapper> fileWrapper(
        std::string_view url, std::string_view updatedAt = {});
};
