#pragma once

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

#include "engine/web/DownloadHandler.h"

namespace engine {

// Writes the body to a file as it arrives. The bytes go to a temporary file first and the
// file takes its name only once the transfer has succeeded and the bytes are on the disk,
// so the target name never holds a partial body: not after a failure or an abort (only the
// temporary file is removed; an old file under the target name stays), not after the
// process was killed mid-transfer, and not after a power loss. Missing parent folders are
// created. Putting the bytes on the disk and naming the file is the settling work the
// request manager does off the loop's thread; without a manager, finish() does it.
//
// Temporary files live in the device's partial-downloads folder (outside the folder that
// mirrors URL paths, so no URL can name one), each under a name of its own:
// "<pid>-<n>.part". Those a killed process left behind are removed by the next handler that
// starts there. The first bytes of a body are held in memory (up to IN_MEMORY_BYTES), and
// the temporary file is made only once more arrive, or else when the transfer settles: so
// transfers still waiting for a connection hold no open file, and small files are created,
// written and named on the settling thread, never on the loop's (where making a file in a
// folder that other files are being renamed out of can wait for the disk).
class FileDownloadHandler : public DownloadHandler {
public:
    static constexpr std::size_t IN_MEMORY_BYTES = 64 * 1024;

    // partFolder empty: the running engine's partial-downloads folder.
    explicit FileDownloadHandler(std::filesystem::path target, std::filesystem::path partFolder = {});
    ~FileDownloadHandler() override;
    FileDownloadHandler(const FileDownloadHandler&) = delete;
    FileDownloadHandler& operator=(const FileDownloadHandler&) = delete;

    Start start(const std::string& url, std::string& error) override;
    bool receive(std::string_view bytes, std::string& error) override;
    bool finish(std::string& error) override;
    void discard() override;
    bool settles() const override { return !part_.empty(); }
    bool settle(Commit& commit, std::string& error) override;
    std::size_t receiveBufferSize() const override { return 512 * 1024; }

    const std::filesystem::path& target() const { return target_; }
    // The temporary file of the transfer under way (made once more than IN_MEMORY_BYTES have
    // arrived, or when it settles); empty before start() and after it ended.
    const std::filesystem::path& partFile() const { return part_; }

    // Removes the temporary files of processes that no longer run from the folder.
    static void removeStaleParts(const std::filesystem::path& partFolder);

private:
    // Makes the temporary file unless it is there and writes the bytes held in memory to
    // it; false (with error) when it cannot be.
    bool openPart(std::string& error);
    bool write(std::string_view bytes, std::string& error);
    void close();

    std::filesystem::path target_;
    std::filesystem::path partFolder_;
    std::filesystem::path part_;
    std::FILE* file_ = nullptr;
    std::string held_;  // the body so far, while no temporary file has been made
    bool settled_ = false;
};

}  // namespace engine
