/*
 * Maps URL texts to local files and to wrappers for the cache. The presence check and the deletion
 * both go through localFile, so they agree on the path for a given URL.
 */
#include "app/route/records/RecordFiles.h"

#include <string>

#include "engine/core/FileSystem.h"
#include "engine/core/Log.h"
#include "engine/culture/DateTimeText.h"
#include "networkingcore/Extensions.h"

using RerivavOveda::NetworkingCore::Misc::Extensions;
using RerivavOveda::NetworkingToolkit::Classes::FileWrapper;

std::filesystem::path RecordFiles::localFile(std::string_view url) {
    // An empty text returns an empty path without a warning, as records often have no file.
    if (url.empty()) return {};
    auto uri = engine::Uri::parse(url);
    if (!uri) {
        engine::Log::warning("No local file for \"" + std::string(url) + "\": not an absolute URL");
        return {};
    }
    return Extensions::ToLocalFile(*uri);
}

bool RecordFiles::isPresent(std::string_view url) { return engine::FileSystem::isFile(localFile(url)); }

void RecordFiles::deleteLocalFile(std::string_view url) { Extensions::DeleteIfExists(localFile(url)); }

std::shared_ptr<FileWrapper> RecordFiles::fileWrapper(std::string_view url, std::string_view updatedAt) {
    auto uri = engine::Uri::parse(url);
    if (!uri) {
        engine::Log::warning("Skipping file \"" + std::string(url) + "\": not an absolute URL");
        return nullptr;
    }
    // The URL is moved into the wrapper, so uri must not be used after this point on that path.
    if (updatedAt.empty()) return std::make_shared<FileWrapper>(std::move(*uri));
    auto lastUpdated = engine::DateTimeText::parse(updatedAt, engine::Culture::invariant());
    if (!lastUpdated) {
        engine::Log::warning("Failed to parse " + std::string(updatedAt) + " for " + std::string(url));
        // An unreadable date costs only the date: the file is still wrapped, undated.
        return std::make_shared<FileWrapper>(std::move(*uri));
    }
    return std::make_shared<FileWrapper>(*lastUpdated, std::move(*uri));
}
