#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace testsupport {

// How a reply goes wrong on the wire.
enum class Fault {
    None,
    NoContentLength,     // chunked body, no Content-Length header
    WrongContentLength,  // Content-Length larger than the body, connection closed after it
    CutShort,            // correct Content-Length, half the body, then the connection closes
    Drop,                // the connection is closed before any byte of a reply
    Stall,               // correct Content-Length, half the body, then nothing until stop()
};

struct Reply {
    int status = 200;
    std::string body;
    std::string contentType = "text/plain";
    std::vector<std::pair<std::string, std::string>> headers;
    // When set, the body is this file of the served folder (streamed, not loaded).
    std::optional<std::string> file;
    std::chrono::milliseconds delay{0};  // before anything is sent
    Fault fault = Fault::None;
};

struct RecordedRequest {
    std::string method;
    std::string path;   // as sent, percent-escapes kept
    std::string query;  // as sent, without "?"
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    int remotePort = 0;  // the client's port: one value per connection

    // First value of the header, names compared case-insensitively; empty when absent.
    std::string header(std::string_view name) const;
    bool hasHeader(std::string_view name) const;
};

// An HTTP server for tests on 127.0.0.1 and a port of the system's choice. It serves the
// files of a folder (GET and HEAD) and canned replies matched by method, path and, when
// the route names one, the exact query; canned routes win over files. Every request is
// recorded. Handlers run on the server's own threads; routes may be set before or after
// start(), and the record may be read at any time, also after stop().
class FixtureServer {
public:
    explicit FixtureServer(std::filesystem::path root = {}, std::size_t threads = 16);
    ~FixtureServer();
    FixtureServer(const FixtureServer&) = delete;
    FixtureServer& operator=(const FixtureServer&) = delete;

    // Binds 127.0.0.1:0 and starts serving; false when the socket cannot be bound.
    bool start();
    void stop();
    bool running() const;

    int port() const { return port_; }
    // "http://127.0.0.1:<port>" + pathAndQuery (which starts with "/").
    std::string url(std::string_view pathAndQuery) const;

    void route(std::string method, std::string path, Reply reply);
    void route(std::string method, std::string path, std::string query, Reply reply);
    // Applies delay and fault to every request for the path, file or canned.
    void inject(std::string path, std::chrono::milliseconds delay, Fault fault = Fault::None);
    void clearRoutes();

    std::vector<RecordedRequest> requests() const;
    std::size_t requestCount() const;
    // The most requests that were being handled at one time.
    std::size_t mostAtOnce() const;
    void clearRequests();
    // Waits until at least count requests have been recorded; false when the time ran out.
    bool waitForRequests(std::size_t count, std::chrono::milliseconds timeout) const;

    const std::filesystem::path& root() const { return root_; }

private:
    struct State;
    std::filesystem::path root_;
    std::size_t threads_;
    int port_ = 0;
    std::shared_ptr<State> state_;
};

}  // namespace testsupport
