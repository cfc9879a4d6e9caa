/*
 * Brings a package into the cache under its name and version hash. start() takes the name from the
 * URL and stops early on a cache hit; otherwise an inner file handler receives the body. finish()
 * completes that file, checks that it is a package and hands it to the cache. The downloaded copy
 * is removed on success and failure alike.
 */
#include "engine/web/PackageDownloadHandler.h"

#include <unistd.h>

#include <atomic>
#include <system_error>

#include "engine/core/Uri.h"
#include "engine/packages/PackageCache.h"

namespace engine {

PackageDownloadHandler::PackageDownloadHandler(PackageCache& cache, Hash128 hash) : cache_(cache), hash_(hash) {}

PackageDownloadHandler::~PackageDownloadHandler() { discard(); }

std::string PackageDownloadHandler::packageNameOf(const std::string& url) {
    // The query goes first, so its slashes do not count: "packs/level?v=1/2" gives "level".
    // Unescaping comes last, so an escaped slash does not split the name.
    const std::string path = url.substr(0, url.find_first_of("?#"));
    const auto slash = path.find_last_of('/');
    return Uri::unescape(slash == std::string::npos ? path : path.substr(slash + 1));
}

DownloadHandler::Start PackageDownloadHandler::start(const std::string& url, std::string& error) {
    name_ = packageNameOf(url);
    // Checked before the name becomes part of a file path below.
    if (!PackageCache::isValidName(name_)) {
        error = "No valid package name in " + url;
        return Start::Failed;
    }
    if (!hash_.isValid()) {
        error = "A package is cached only with a version hash: " + name_;
        return Start::Failed;
    }
    if (cache_.isVersionCached(name_, hash_)) {
        fromCache_ = true;
        cachedFile_ = cache_.cachedFile(name_, hash_);
        return Start::Done;
    }
    // The cache copies what it takes, so the body may wait anywhere; a name of its own per
    // download keeps two requests for one package apart.
    static std::atomic<unsigned> counter{0};
    incoming_ = std::filesystem::temp_directory_path() /
                ("quon-package-" + std::to_string(::getpid()) + "-" + std::to_string(++counter) + "-" + name_);
    file_.emplace(incoming_);
    return file_->start(url, error);
}

bool PackageDownloadHandler::receive(std::string_view bytes, std::string& error) {
    // Without an inner handler, before start() or after cleanup, bytes are refused.
    return file_ && file_->receive(bytes, error);
}

bool PackageDownloadHandler::finish(std::string& error) {
    // The inner finish() gives the file its name; until then nothing exists at incoming_ to check.
    if (!file_ || !file_->finish(error)) {
        removeIncoming();
        return false;
    }
    std::string reason;
    if (!PackageCache::isPackage(incoming_, &reason)) {
        error = "Downloaded data is not a content package: " + reason;
        removeIncoming();
        return false;
    }
    const bool stored = cache_.put(name_, hash_, incoming_);
    removeIncoming();
    if (!stored) {
        error = "The package could not be stored in the cache: " + name_;
        return false;
    }
    cachedFile_ = cache_.cachedFile(name_, hash_);
    return true;
}

void PackageDownloadHandler::discard() {
    if (file_) file_->discard();
    removeIncoming();
}

void PackageDownloadHandler::removeIncoming() {
    // Makes repeated calls harmless, as discard() and the destructor may follow finish().
    if (incoming_.empty()) return;
    std::error_code ignored;
    std::filesystem::remove(incoming_, ignored);
    // Destroying the inner handler also removes its temporary file if the transfer was not
    // completed.
    file_.reset();
    incoming_.clear();
}

}  // namespace engine
