#include "engine/web/FileDownloadHandler.h"

#include <cerrno>
#include <cstring>
#include <system_error>

namespace engine {

FileDownloadHandler::FileDownloadHandler(std::filesystem::path target) : target_(std::move(target)) {}

FileDownloadHandler::~FileDownloadHandler() { discard(); }

std::filesystem::path FileDownloadHandler::partFile() const {
    std::filesystem::path part = target_;
    part += ".part";
    return part;
}

DownloadHandler::Start FileDownloadHandler::start(const std::string&, std::string& error) {
    if (target_.empty() || !target_.has_filename()) {
        error = "No file to download to";
        return Start::Failed;
    }
    std::error_code ec;
    if (target_.has_parent_path()) std::filesystem::create_directories(target_.parent_path(), ec);
    file_ = std::fopen(partFile().c_str(), "wb");
    if (file_ == nullptr) {
        error = "Cannot write " + target_.string() + ": " + std::strerror(errno);
        return Start::Failed;
    }
    return Start::Transfer;
}

bool FileDownloadHandler::receive(std::string_view bytes, std::string& error) {
    if (file_ == nullptr) return false;
    if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) {
        error = "Cannot write " + target_.string() + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

bool FileDownloadHandler::finish(std::string& error) {
    if (file_ == nullptr) {
        error = "Nothing was written to " + target_.string();
        return false;
    }
    const bool flushed = std::fflush(file_) == 0;
    close();
    std::error_code ec;
    if (flushed) std::filesystem::rename(partFile(), target_, ec);
    if (!flushed || ec) {
        error = "Cannot write " + target_.string() + ": " + (ec ? ec.message() : std::string(std::strerror(errno)));
        std::filesystem::remove(partFile(), ec);
        return false;
    }
    return true;
}

void FileDownloadHandler::discard() {
    if (file_ == nullptr) return;
    close();
    std::error_code ec;
    std::filesystem::remove(partFile(), ec);
}

void FileDownloadHandler::close() {
    std::fclose(file_);
    file_ = nullptr;
}

}  // namespace engine
