/*
 * Downloads to a file in three stages: bytes gather in memory, spill to a temporary file, and are
 * flushed and renamed to the target. part_ marks a transfer under way: start() sets it, and
 * success, failure or discard() clears it. file_ is open only while the temporary file is being
 * written. settle() does the final stage, and finish() falls back to it when it has not run yet.
 */
#include "engine/web/FileDownloadHandler.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <mutex>
#include <set>
#include <string_view>
#include <system_error>

#include "engine/core/Engine.h"

namespace engine {

namespace {

// Shared by all handlers of the process; with the process id it makes each temporary name unique.
std::atomic<unsigned long> partCounter{0};

// The process a temporary file's name says it belongs to; 0 when the name is not ours.
pid_t ownerOf(std::string_view name) {
    const auto dash = name.find('-');
    // "412-7.part" gives 412, while "notes.part" has no dash and gives 0. The digits must fill
    // everything before the dash.
    if (dash == std::string_view::npos || !name.ends_with(".part")) return 0;
    long pid = 0;
    const auto [end, ec] = std::from_chars(name.data(), name.data() + dash, pid);
    if (ec != std::errc() || end != name.data() + dash || pid <= 0) return 0;
    return static_cast<pid_t>(pid);
}

// Signal 0 only tests for existence. An error other than ESRCH, such as EPERM, means the process
// exists but may not be signalled.
bool runs(pid_t pid) { return ::kill(pid, 0) == 0 || errno != ESRCH; }

// Once per folder and process: a killed run's leftovers go before this run adds its own.
void sweepOnce(const std::filesystem::path& folder) {
    static std::mutex mutex;
    static std::set<std::filesystem::path> swept;
    std::lock_guard lock(mutex);
    // insert() reports false for a folder already swept, which ends the call.
    if (!swept.insert(folder).second) return;
    FileDownloadHandler::removeStaleParts(folder);
}

bool syncFolder(const std::filesystem::path& folder) {
    // A target without a parent path lies in the working directory, hence the dot.
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}

}  // namespace

FileDownloadHandler::FileDownloadHandler(std::filesystem::path target, std::filesystem::path partFolder)
    : target_(std::move(target)), partFolder_(std::move(partFolder)) {}

FileDownloadHandler::~FileDownloadHandler() { discard(); }

void FileDownloadHandler::removeStaleParts(const std::filesystem::path& partFolder) {
    std::error_code ec;
    for (std::filesystem::directory_iterator it(partFolder, ec), end; !ec && it != end; it.increment(ec)) {
        const pid_t owner = ownerOf(it->path().filename().string());
        // This process's own files are skipped because their transfers may still be running; 0
        // marks files that are not ours.
        if (owner == 0 || owner == ::getpid() || runs(owner)) continue;
        std::error_code removeError;
        std::filesystem::remove(it->path(), removeError);
    }
}

DownloadHandler::Start FileDownloadHandler::start(const std::string&, std::string& error) {
    if (target_.empty() || !target_.has_filename()) {
        error = "No file to download to";
        return Start::Failed;
    }
    if (partFolder_.empty()) {
        if (Engine* engine = Engine::current()) partFolder_ = engine->application().partialDownloadsPath();
    }
    if (partFolder_.empty()) {
        error = "No folder for the download of " + target_.string();
        return Start::Failed;
    }
    // create_directories() also returns false when the folder already exists, so is_directory()
    // has to tell that from a failure.
    std::error_code ec;
    // Nothing is fetched that could not take its name afterwards.
    if (target_.has_parent_path() && !std::filesystem::create_directories(target_.parent_path(), ec) &&
        !std::filesystem::is_directory(target_.parent_path())) {
        error = "Cannot write " + target_.string() + ": " + (ec ? ec.message() : "its folder cannot be made");
        return Start::Failed;
    }
    // A failure here is not reported at once; it shows when openPart() cannot create the file.
    std::filesystem::create_directories(partFolder_, ec);
    sweepOnce(partFolder_);
    part_ = partFolder_ / (std::to_string(::getpid()) + "-" + std::to_string(++partCounter) + ".part");
    return Start::Transfer;
}

bool FileDownloadHandler::openPart(std::string& error) {
    if (file_ != nullptr) return true;
    // The x makes creation exclusive: an existing file of that name is an error and is not
    // overwritten.
    file_ = std::fopen(part_.c_str(), "wbx");
    if (file_ == nullptr) {
        error = "Cannot write " + target_.string() + ": " + std::strerror(errno);
        // With part_ empty, later receive() and settle() calls fail and settles() turns false.
        part_.clear();
        held_.clear();
        return false;
    }
    std::string held;
    // The held bytes come first in the body, so they must be written before the piece that caused
    // the file to be made.
    held.swap(held_);
    return write(held, error);
}

bool FileDownloadHandler::write(std::string_view bytes, std::string& error) {
    if (bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file_) == bytes.size()) return true;
    error = "Cannot write " + target_.string() + ": " + std::strerror(errno);
    return false;
}

bool FileDownloadHandler::receive(std::string_view bytes, std::string& error) {
    if (part_.empty()) return false;
    // With 60 KiB held, a 10 KiB piece passes the 64 KiB limit: the file is made and gets the 60,
    // then the 10. A body of exactly 64 KiB stays in memory.
    if (file_ == nullptr && held_.size() + bytes.size() <= IN_MEMORY_BYTES) {
        held_.append(bytes);
        return true;
    }
    return openPart(error) && write(bytes, error);
}

bool FileDownloadHandler::finish(std::string& error) {
    // After settling part_ is empty, so a second settle() would report that nothing was written.
    if (settled_) return true;
    // Nobody else can reach this local Commit, so the rename cannot be cancelled.
    Commit now;
    return settle(now, error);
}

bool FileDownloadHandler::settle(Commit& commit, std::string& error) {
    if (part_.empty()) {
        error = "Nothing was written to " + target_.string();
        return false;
    }
    // A small body (an empty one too) is still in memory: its file is made here.
    if (!openPart(error)) return false;
    // On the disk before it takes the name: a power loss must not leave an empty or
    // partial file under the final name.
    const bool flushed = std::fflush(file_) == 0 && ::fdatasync(::fileno(file_)) == 0;
    // Saved at once, since closing the file may overwrite errno.
    const int writeError = errno;
    close();
    std::error_code ec;
    bool wanted = true;
    // The rename runs under the commit's lock, so a cancel lands wholly before or after it. It
    // works only within one file system; otherwise ec is set and the download fails.
    if (flushed) wanted = commit.run([&] { std::filesystem::rename(part_, target_, ec); });
    if (!flushed || !wanted || ec) {
        if (!wanted) {
            error = "The download of " + target_.string() + " was stopped";
        } else {
            error = "Cannot write " + target_.string() + ": " + (ec ? ec.message() : std::string(std::strerror(writeError)));
        }
        // The message is built before this call because remove() overwrites ec.
        std::filesystem::remove(part_, ec);
        part_.clear();
        return false;
    }
    part_.clear();
    settled_ = true;
    // The new name itself is durable once its folder is.
    syncFolder(target_.parent_path());
    return true;
}

void FileDownloadHandler::discard() {
    // Also runs from the destructor. After a success file_ is null and part_ empty, so the target
    // is left alone.
    held_.clear();
    if (file_ == nullptr) {
        // No temporary file was made.
        part_.clear();
        return;
    }
    close();
    std::error_code ec;
    std::filesystem::remove(part_, ec);
    part_.clear();
}

// Needs an open file; callers check or open it first.
void FileDownloadHandler::close() {
    std::fclose(file_);
    file_ = nullptr;
}

}  // namespace engine
