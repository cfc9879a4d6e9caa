/*
 * Decides whether a URL may be opened and hands it to an external program without waiting for that
 * program to end. start() does not consult refusal() itself, so the caller asks refusal() first
 * and starts only on an empty answer. Children started here stay in children_ until reap(), run at
 * each start and at destruction, finds them ended.
 */
#include "engine/core/UrlOpener.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/Strings.h"

extern char** environ;

namespace engine {

UrlOpener::~UrlOpener() { reap(); }

std::string UrlOpener::refusal(std::string_view url) {
    if (std::any_of(url.begin(), url.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; })) {
        return "it holds control characters";
    }
    const auto colon = url.find(':');
    if (colon == std::string_view::npos) return "it has no scheme";
    const std::string scheme = Strings::lower(url.substr(0, colon));
    const std::string_view rest = url.substr(colon + 1);
    if (scheme == "http" || scheme == "https") {
        if (rest.size() <= 2 || rest.substr(0, 2) != "//") return "it names no host";
        return {};
    }
    if (scheme == "tel") return rest.empty() ? "it names no number" : std::string();
    return "only http, https and tel links open";
}

pid_t UrlOpener::start(const std::string& url) {
    reap();
    if (program_.empty()) return 0;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    std::string program = program_;
    std::string argument = url;
    // argv takes pointers to writable characters, hence the two local copies, which must outlive
    // the spawn call.
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = -1;
    // A bare name is looked up on PATH, as a shell would, but without one.
    const bool onPath = program_.find('/') == std::string::npos;
    const int rc = onPath ? posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv, environ)
                          : posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        // The posix_spawn functions return the error number, so rc is printed, not errno.
        Log::error(fmt::format("Cannot start the URL opener {}: {}", program_, std::strerror(rc)));
        return -1;
    }
    children_.push_back(pid);
    return pid;
}

void UrlOpener::reap() {
    std::erase_if(children_, [](pid_t pid) {
        int status = 0;
        // WNOHANG gives 0 for a child still running, which stays listed. ECHILD means there is no
        // such child left to wait for, so its entry goes too.
        const pid_t r = ::waitpid(pid, &status, WNOHANG);
        return r == pid || (r < 0 && errno == ECHILD);
    });
}

}  // namespace engine
