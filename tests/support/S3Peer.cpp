/*
 * Starts two child processes in a chain, s3rver and then the signing proxy pointed at its port,
 * and builds URLs that lead to the proxy. Each child writes to a log file in the temporary folder,
 * and the port it picked is read back from that log. The constructor stops at the first failure
 * and leaves the reason in error_, which ok() tests; the destructor stops whatever had started by
 * then.
 */
#include "tests/support/S3Peer.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <httplib.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <thread>

extern char** environ;

namespace testsupport {

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Counted afresh for the storage port, the proxy port and the first answer, so a slow start can
// take about 90 seconds before it fails.
constexpr auto kStartTimeout = 30s;

// Built from the source path recorded at compile time, so the source tree must still be in place
// when the tests run.
fs::path peerFolder() { return fs::path(__FILE__).parent_path() / "s3peer"; }

// The first executable match in PATH order wins. spawn() needs the full path because execve() does
// not search PATH.
std::optional<std::string> findOnPath(std::string_view name) {
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "");
    std::string dir;
    while (std::getline(dirs, dir, ':')) {
        if (dir.empty()) continue;
        fs::path candidate = fs::path(dir) / name;
        if (access(candidate.c_str(), X_OK) == 0) return candidate.string();
    }
    return std::nullopt;
}

// A file that cannot be opened gives an empty string, which waitForPort() takes as nothing written
// yet.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Steps back one newline at a time. For "a\nb\nc" and 2 lines, pos goes from 5 to 3 to 1 and the
// result is "\nb\nc", with the leading newline. A newline at the very end uses up one step, and a
// text with too few newlines comes back whole.
std::string tail(const std::string& text, std::size_t lines) {
    std::size_t pos = text.size();
    while (lines-- > 0 && pos > 0) {
        pos = text.rfind('\n', pos - 1);
        if (pos == std::string::npos) return text;
    }
    return text.substr(pos);
}

}  // namespace

S3Peer::S3Peer(std::vector<std::string> buckets) {
    auto node = findOnPath("node");
    if (!node) {
        error_ = "Node.js (node) is not installed, so the storage peer (s3rver) cannot run; run scripts/install-deps.sh";
        return;
    }
    const fs::path s3rver = peerFolder() / "node_modules" / "s3rver" / "bin" / "s3rver.js";
    if (!fs::exists(s3rver)) {
        error_ = "s3rver is not installed under " + peerFolder().string() + "; run scripts/install-deps.sh";
        return;
    }
    const std::string data = (dir_.path() / "data").string();
    fs::create_directories(data);

    // Port 0 lets the system pick a free port, so test runs side by side do not collide.
    std::vector<std::string> storageArgs = {*node, s3rver.string(), "--directory", data, "--address", "127.0.0.1",
                                            "--port", "0", "--silent", "--service-endpoint", kServiceDomain};
    for (const auto& bucket : buckets) {
        storageArgs.push_back("--configure-bucket");
        storageArgs.push_back(bucket);
    }
    if (!spawn(storage_, storageArgs, "s3rver.log")) return;
    storagePort_ = waitForPort(storage_, "listening on 127.0.0.1:");
    if (storagePort_ <= 0) return;

    // The storage port goes on the proxy's command line, so the proxy cannot start before that
    // port is known.
    const std::vector<std::string> proxyArgs = {"/usr/bin/python3",
                                                (peerFolder() / "sigproxy.py").string(),
                                                "--upstream",
                                                "127.0.0.1:" + std::to_string(storagePort_),
                                                "--credentials",
                                                std::string(kAccessKey) + ":" + kSecret,
                                                "--region",
                                                kRegion};
    if (!spawn(proxy_, proxyArgs, "sigproxy.log")) return;
    proxyPort_ = waitForPort(proxy_, "listening on 127.0.0.1:");
    if (proxyPort_ <= 0) return;

    // Both answer once an unsigned service request through the proxy gets any reply.
    httplib::Client client("127.0.0.1", proxyPort_);
    client.set_connection_timeout(2);
    const auto deadline = std::chrono::steady_clock::now() + kStartTimeout;
    // An error status such as 403 also ends the wait, since the result is false only when the
    // exchange itself failed.
    while (!client.Get("/")) {
        if (std::chrono::steady_clock::now() > deadline) {
            error_ = "the storage peer does not answer\n" + logs();
            return;
        }
        std::this_thread::sleep_for(50ms);
    }
}

S3Peer::~S3Peer() {
    // The proxy goes first, so that it does not outlive the storage it forwards to.
    stop(proxy_);
    stop(storage_);
}

// Returns true once fork() has succeeded. A program that cannot be executed is noticed later, when
// waitForPort() finds that the child has exited.
bool S3Peer::spawn(Child& child, const std::vector<std::string>& argv, const std::string& logName) {
    child.logFile = (dir_.path() / logName).string();
    std::vector<std::string> args = argv;
    // Prepared before fork(): in the child of a multithreaded process only async-signal-safe calls
    // are allowed, which rules out allocating there.
    std::vector<char*> raw;
    for (auto& a : args) raw.push_back(a.data());
    raw.push_back(nullptr);
    // O_CLOEXEC closes these descriptors at execve(), while the copies made by dup2() stay open as
    // the child's standard streams.
    const int log = open(child.logFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const int null = open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (log < 0 || null < 0) {
        error_ = "cannot open " + child.logFile;
        if (log >= 0) close(log);
        if (null >= 0) close(null);
        return false;
    }
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid == 0) {
        // Own process group, so that stop() reaches everything the child starts; and gone
        // with the test process if that dies first.
        setpgid(0, 0);
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        // If the parent died before prctl() took effect, no signal would follow; a changed parent
        // pid reveals that case.
        if (getppid() != parent) _exit(127);
        dup2(null, STDIN_FILENO);
        dup2(log, STDOUT_FILENO);
        dup2(log, STDERR_FILENO);
        execve(raw[0], raw.data(), environ);
        _exit(127);
    }
    close(log);
    close(null);
    if (pid < 0) {
        error_ = "cannot start " + argv[0];
        return false;
    }
    setpgid(pid, pid);  // also from here, so the group exists before any kill
    child.pid = pid;
    return true;
}

// Rereads the whole log about every 20 ms. Returns 0 with error_ set when the child exits or the
// time runs out.
int S3Peer::waitForPort(Child& child, std::string_view marker) {
    const auto deadline = std::chrono::steady_clock::now() + kStartTimeout;
    while (std::chrono::steady_clock::now() < deadline) {
        const std::string text = readFile(child.logFile);
        if (auto at = text.find(marker); at != std::string::npos) {
            // If the marker is there but its digits are not yet, atoi gives 0 and the loop goes
            // on.
            const int port = std::atoi(text.c_str() + at + marker.size());
            if (port > 0) return port;
        }
        int status = 0;
        if (waitpid(child.pid, &status, WNOHANG) == child.pid) {
            // The child is reaped here and its pid may be reused, so it is cleared to keep stop()
            // from signalling an unrelated process group.
            child.pid = -1;
            error_ = "the storage peer stopped while starting\n" + logs();
            return 0;
        }
        std::this_thread::sleep_for(20ms);
    }
    error_ = "the storage peer did not start in time\n" + logs();
    return 0;
}

void S3Peer::stop(Child& child) {
    if (child.pid <= 0) return;
    // The negative pid addresses the whole process group that spawn() set up.
    kill(-child.pid, SIGTERM);
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    int status = 0;
    while (waitpid(child.pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            // SIGKILL cannot be caught or ignored, so the blocking wait that follows ends.
            kill(-child.pid, SIGKILL);
            waitpid(child.pid, &status, 0);
            break;
        }
        std::this_thread::sleep_for(10ms);
    }
    child.pid = -1;
}

// The path is appended as it stands, so it must already be escaped and begin with a slash.
std::string S3Peer::virtualHostUrl(std::string_view bucket, std::string_view escapedPath) const {
    return "http://" + std::string(bucket) + ".s3-" + kRegion + "." + kServiceDomain + ":" +
           std::to_string(proxyPort_) + std::string(escapedPath);
}

std::string S3Peer::pathStyleUrl(std::string_view bucket, std::string_view escapedPath) const {
    return "http://s3-" + std::string(kRegion) + "." + kServiceDomain + ":" + std::to_string(proxyPort_) + "/" +
           std::string(bucket) + std::string(escapedPath);
}

std::string S3Peer::logs() const {
    std::string out;
    for (const Child* child : {&storage_, &proxy_}) {
        // A child that was never spawned has no log name, so this also works while the constructor
        // is reporting an early failure.
        if (child->logFile.empty()) continue;
        out += "--- " + fs::path(child->logFile).filename().string() + "\n" + tail(readFile(child->logFile), 20) + "\n";
    }
    return out;
}

}  // namespace testsupport
