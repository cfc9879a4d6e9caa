#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "engine/packages/Hash128.h"
#include "engine/web/FileDownloadHandler.h"

namespace engine {

class PackageCache;

// Brings a content package into the cache under the name of the URL (the last segment of
// its path) and the given version hash. When the cache holds that version already, the
// request is answered from it at once, without a transfer. Otherwise the body is written to
// a temporary file, checked to be a package and put into the cache; a body that is not a
// package is a data-processing error and leaves the cache as it was.
class PackageDownloadHandler : public DownloadHandler {
public:
    PackageDownloadHandler(PackageCache& cache, Hash128 hash);
    ~PackageDownloadHandler() override;

    Start start(const std::string& url, std::string& error) override;
    bool receive(std::string_view bytes, std::string& error) override;
    bool finish(std::string& error) override;
    void discard() override;
    // The downloaded file settles off the loop's thread; the cache takes it in finish().
    bool settles() const override { return file_ && file_->settles(); }
    bool settle(Commit& commit, std::string& error) override { return file_ && file_->settle(commit, error); }
    std::size_t receiveBufferSize() const override { return 512 * 1024; }

    // The package name taken from the URL when the request was sent.
    const std::string& packageName() const { return name_; }
    const Hash128& hash() const { return hash_; }
    // True when the request was answered from the cache without a transfer.
    bool fromCache() const { return fromCache_; }
    // The cached package file once the request has succeeded.
    const std::optional<std::filesystem::path>& cachedFile() const { return cachedFile_; }

    // "poi-12" for "https://host/bucket/Android/poi-12?x=1", escapes decoded.
    static std::string packageNameOf(const std::string& url);

private:
    void removeIncoming();

    PackageCache& cache_;
    Hash128 hash_;
    std::string name_;
    std::filesystem::path incoming_;
    std::optional<FileDownloadHandler> file_;
    bool fromCache_ = false;
    std::optional<std::filesystem::path> cachedFile_;
};

}  // namespace engine
