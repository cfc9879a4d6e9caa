#pragma once

#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace engine {

// The system's URL opener. Only web pages and phone links open ("http", "https", "tel",
// letters in any case); anything else (file:, javascript:, a text that is no URL) is
// refused, because URLs come from server data. When a program is set, it is started with
// the URL as its one argument (posix_spawn, never a shell, stdin from /dev/null so it cannot
// take the terminal's answers); without one the URL is only recorded by the caller.
class UrlOpener {
public:
    UrlOpener() = default;
    UrlOpener(const UrlOpener&) = delete;
    UrlOpener& operator=(const UrlOpener&) = delete;
    // Collects the programs that have ended; running ones are left to run.
    ~UrlOpener();

    // A path, or a name looked up on PATH; empty: no program.
    void setProgram(std::string program) { program_ = std::move(program); }
    const std::string& program() const { return program_; }

    // Why the URL may not be opened; empty when it may.
    static std::string refusal(std::string_view url);

    // Starts the program (when one is set) for a URL that may be opened. The process id,
    // 0 without a program, -1 when it could not be started (logged).
    pid_t start(const std::string& url);

private:
    void reap();

    std::string program_;
    std::vector<pid_t> children_;
};

}  // namespace engine
