#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>
#include <vector>

namespace testsupport {

// The fixture server started as a child process (bin/quon-fixture-server). The child is
// stopped when the object goes, and stops by itself when the test process dies.
class FixtureServerProcess {
public:
    // Arguments as for the executable: "--root", dir, "--delay", "/slow=500", ...
    explicit FixtureServerProcess(std::vector<std::string> arguments);
    ~FixtureServerProcess();
    FixtureServerProcess(const FixtureServerProcess&) = delete;
    FixtureServerProcess& operator=(const FixtureServerProcess&) = delete;

    bool running() const { return pid_ > 0 && port_ > 0; }
    int port() const { return port_; }
    std::string url(std::string_view pathAndQuery) const;
    void stop();

    static std::string executable();

private:
    pid_t pid_ = -1;
    int port_ = 0;
};

}  // namespace testsupport
