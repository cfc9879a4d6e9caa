#pragma once

#include <filesystem>
#include <string>

#include <sys/types.h>

namespace quoncli {

// The sample route server (bin/quon-sample-server, next to quon) as a child process on a
// free port of 127.0.0.1, with its bundled sample data and a fresh accounts file of its own,
// which it removes when it ends. It is stopped when this object ends, and by the system
// when quon itself dies.
class SampleServerProcess {
public:
    SampleServerProcess() = default;
    ~SampleServerProcess();
    SampleServerProcess(const SampleServerProcess&) = delete;
    SampleServerProcess& operator=(const SampleServerProcess&) = delete;

    // False, with the reason, when it could not be started or named no base URLs.
    bool start(const std::filesystem::path& executable, std::string* error);
    void stop();

    const std::string& routeBaseUrl() const { return routeUrl_; }
    const std::string& apiBaseUrl() const { return apiUrl_; }
    const std::string& storageBaseUrl() const { return bucketUrl_; }

    // bin/quon-sample-server beside the running executable.
    static std::filesystem::path besideThisProgram();

private:
    pid_t pid_ = -1;
    std::string routeUrl_;
    std::string apiUrl_;
    std::string bucketUrl_;
};

}  // namespace quoncli
