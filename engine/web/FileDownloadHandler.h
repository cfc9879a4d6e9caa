#pragma once

#include <cstdio>
#include <filesystem>

#include "engine/web/DownloadHandler.h"

namespace engine {

// Writes the body to a file as it arrives. The bytes go to "<target>.part" first and the
// file takes its name only once the transfer has succeeded, so the target name never holds
// a partial body: not after a failure or an abort (the part file is removed), and not after
// the process was killed mid-transfer. Missing parent folders are created.
class FileDownloadHandler : public DownloadHandler {
public:
    explicit FileDownloadHandler(std::filesystem::path target);
    ~FileDownloadHandler() override;
    FileDownloadHandler(const FileDownloadHandler&) = delete;
    FileDownloadHandler& operator=(const FileDownloadHandler&) = delete;

    Start start(const std::string& url, std::string& error) override;
    bool receive(std::string_view bytes, std::string& error) override;
    bool finish(std::string& error) override;
    void discard() override;
    std::size_t receiveBufferSize() const override { return 512 * 1024; }

    const std::filesystem::path& target() const { return target_; }
    std::filesystem::path partFile() const;

private:
    void close();

    std::filesystem::path target_;
    std::FILE* file_ = nullptr;
};

}  // namespace engine
