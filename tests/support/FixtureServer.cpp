/*
 * Runs an HTTP server on the loopback address that answers tests with canned replies or files from
 * a root folder, records the requests it handles and can spoil replies on purpose. start() binds a
 * port and runs the accept loop on its own thread; pool threads then call State::handle(), which
 * records the request, picks a route, applies injections and passes a Body to sendBody(). Routes,
 * injections, records and counters are shared with the test thread under one mutex. stop() ends
 * stalled replies before joining the thread.
 */
#include "tests/support/FixtureServer.h"

#include <dirent.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <condition_variable>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <thread>

#include <httplib.h>

namespace testsupport {

namespace {

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    // The sizes are compared first because std::equal reads as many characters from b as a has.
    // The casts are needed because std::tolower is undefined for negative char values.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// A route without a query matches any query on its path; one with a query matches only that exact
// text.
struct Route {
    std::string method;
    std::string path;
    std::optional<std::string> query;
    Reply reply;
};

// Matches on the path alone, whatever the method or query, and replaces both the delay and the
// fault of the reply. An injection with Fault::None therefore also cancels a fault set by a route.
struct Injection {
    std::string path;
    std::chrono::milliseconds delay{0};
    Fault fault = Fault::None;
};

std::string percentDecode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Both digits are checked before std::stoi, which would throw on bad input. Incomplete or
        // malformed escapes stay as they are: "a%20b" becomes "a b", while "%zz" and a final "%4"
        // are kept. A plus sign is not turned into a space.
        if (text[i] == '%' && i + 2 < text.size() &&
            std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
            std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
            out.push_back(static_cast<char>(std::stoi(std::string(text.substr(i + 1, 2)), nullptr, 16)));
            i += 2;
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

// The file under root that a request path names; nothing when the path would leave root.
std::optional<std::filesystem::path> fileUnder(const std::filesystem::path& root, std::string_view rawPath) {
    if (root.empty()) return std::nullopt;
    // Decoding comes before the check, so "%2e%2e" is recognised as "..". The leading slash has to
    // go, because joining root with an absolute path would discard root.
    const std::filesystem::path relative = std::filesystem::path(percentDecode(rawPath)).relative_path();
    for (const auto& part : relative) {
        if (part == "..") return std::nullopt;
    }
    std::filesystem::path full = root / relative;
    std::error_code error;
    if (!std::filesystem::is_regular_file(full, error)) return std::nullopt;
    return full;
}

// The comparison is case-sensitive, so "a.PNG" is served as application/octet-stream.
std::string contentTypeFor(const std::filesystem::path& file) {
    const std::string ext = file.extension().string();
    if (ext == ".json") return "application/json";
    if (ext == ".png") return "image/png";
    if (ext == ".jpg" || ext == ".jpeg") return "image/jpeg";
    if (ext == ".txt") return "text/plain";
    if (ext == ".html") return "text/html";
    return "application/octet-stream";
}

// Closes, without a reply, the connection that carries the request: the socket whose
// local and remote ports are the request's. shutdown() leaves the descriptor to the server,
// which then fails to write and closes it as usual.
void dropConnection(const httplib::Request& req) {
    DIR* dir = opendir("/proc/self/fd");
    if (dir == nullptr) return;
    while (dirent* entry = readdir(dir)) {
        char* end = nullptr;
        const long fd = std::strtol(entry->d_name, &end, 10);
        // Skips names that are not whole numbers, such as "." and "..".
        if (end == entry->d_name || *end != '\0') continue;
        sockaddr_in local{};
        sockaddr_in peer{};
        socklen_t localSize = sizeof local;
        socklen_t peerSize = sizeof peer;
        // Descriptors that are not sockets fail here and are passed over. Only IPv4 is considered,
        // which suits a server bound to 127.0.0.1.
        if (getsockname(static_cast<int>(fd), reinterpret_cast<sockaddr*>(&local), &localSize) != 0 ||
            local.sin_family != AF_INET)
            continue;
        if (getpeername(static_cast<int>(fd), reinterpret_cast<sockaddr*>(&peer), &peerSize) != 0) continue;
        // Both ports must match. All accepted connections share the local port, and a client in
        // the same process holds the other end with the two ports swapped, so one port alone could
        // pick the wrong socket.
        if (ntohs(local.sin_port) == req.local_port && ntohs(peer.sin_port) == req.remote_port) {
            ::shutdown(static_cast<int>(fd), SHUT_RDWR);
            break;
        }
    }
    closedir(dir);
}

// A reply body read piecewise, from memory or from a file of the served folder.
class Body {
public:
    explicit Body(std::string text) : text_(std::move(text)), size_(text_.size()) {}
    // A set file_ is what marks a body as file-backed. The size is taken once, here, and counts as
    // 0 when it cannot be read.
    explicit Body(const std::filesystem::path& file)
        : file_(std::make_shared<std::ifstream>(file, std::ios::binary)) {
        std::error_code error;
        size_ = static_cast<std::size_t>(std::filesystem::file_size(file, error));
        if (error) size_ = 0;
    }
    std::size_t size() const { return size_; }
    // Writes bytes [offset, offset + length) to the sink in pieces; false when the sink fails.
    bool write(std::size_t offset, std::size_t length, httplib::DataSink& sink) {
        if (!file_) return length == 0 || sink.write(text_.data() + offset, length);
        std::vector<char> buffer(64 * 1024);
        // An earlier read that hit the end leaves the stream in a failed state, in which seeking
        // would do nothing.
        file_->clear();
        file_->seekg(static_cast<std::streamoff>(offset));
        while (length > 0) {
            const std::size_t n = std::min(length, buffer.size());
            file_->read(buffer.data(), static_cast<std::streamsize>(n));
            const auto got = static_cast<std::size_t>(file_->gcount());
            // Reading nothing means the file ended before the promised length, so the reply is
            // abandoned instead of looping forever.
            if (got == 0 || !sink.write(buffer.data(), got)) return false;
            length -= got;
        }
        return true;
    }

private:
    std::string text_;
    std::shared_ptr<std::ifstream> file_;
    std::size_t size_ = 0;
};

// The most one provider call sends. The library calls again with the next offset, so a 600 KiB
// body goes out as 256, 256 and 88 KiB.
constexpr std::size_t kPiece = 256 * 1024;

// Sets up the reply but does not send it: the providers run after handle() has returned. They
// therefore hold the body and the stopping flag through shared pointers of their own.
void sendBody(const Reply& reply, const std::shared_ptr<Body>& body, httplib::Response& res,
              const std::shared_ptr<std::atomic<bool>>& stopping) {
    const std::size_t size = body->size();
    switch (reply.fault) {
    case Fault::None:
    // handle() returns before reaching this function for Drop, so the label only completes the
    // switch.
    case Fault::Drop:
        if (size == 0) {
            res.set_content("", reply.contentType);
            return;
        }
        res.set_content_provider(size, reply.contentType,
                                 [body](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                                     return body->write(offset, std::min(length, kPiece), sink);
                                 });
        return;
    case Fault::NoContentLength:
        res.set_chunked_content_provider(reply.contentType,
                                         [body](std::size_t offset, httplib::DataSink& sink) {
                                             // The offset never passes the size, since each piece
                                             // is capped at what remains. An empty body gives n =
                                             // 0 and goes straight to done(), which ends the
                                             // chunked reply.
                                             const std::size_t n = std::min(body->size() - offset, kPiece);
                                             if (n > 0 && !body->write(offset, n, sink)) return false;
                                             if (offset + n >= body->size()) sink.done();
                                             return true;
                                         });
        return;
    case Fault::Stall: {
        // Half of the body is sent, then the provider waits: of 10 bytes, 5 go out. The wait lasts
        // at most 6000 times 10 ms, about a minute, and ends sooner on stop() or when the client
        // is gone. An empty body announces one byte so that there is something to wait for.
        const std::size_t sent = size / 2;
        res.set_content_provider(std::max<std::size_t>(size, 1), reply.contentType,
                                 [body, sent, stopping](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                                     if (offset < sent) return body->write(offset, std::min({length, kPiece, sent - offset}), sink);
                                     // Bounded, so that a forgotten stop() cannot hang a test run.
                                     for (int i = 0; i < 6000 && !*stopping && sink.is_writable(); ++i)
                                         std::this_thread::sleep_for(std::chrono::milliseconds(10));
                                     return false;
                                 });
        return;
    }
    case Fault::WrongContentLength:
    case Fault::CutShort: {
        // Announces more than is sent; returning false from the provider makes the server
        // close the connection once the part is out.
        const bool cut = reply.fault == Fault::CutShort && size > 0;
        // For 1000 bytes, CutShort announces 1000 and sends 500, while WrongContentLength
        // announces 1100 and sends all 1000. An empty body cannot be cut, so CutShort then
        // announces 100 and sends none.
        const std::size_t announced = cut ? size : size + 100;
        const std::size_t sent = cut ? size / 2 : size;
        res.set_content_provider(announced, reply.contentType,
                                 [body, sent](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                                     if (offset >= sent) return false;
                                     return body->write(offset, std::min({length, kPiece, sent - offset}), sink);
                                 });
        return;
    }
    }
}

}  // namespace

// Returns the first match when a header occurs more than once. A missing header gives an empty
// string, so use hasHeader() to tell it from an empty value.
std::string RecordedRequest::header(std::string_view name) const {
    for (const auto& [key, value] : headers) {
        if (equalsIgnoringCase(key, name)) return value;
    }
    return {};
}

bool RecordedRequest::hasHeader(std::string_view name) const {
    return std::any_of(headers.begin(), headers.end(),
                       [&](const auto& h) { return equalsIgnoringCase(h.first, name); });
}

struct FixtureServer::State {
    httplib::Server server;
    std::thread thread;
    std::filesystem::path root;
    // Guards the routes, injections, requests and both counters. The stopping flag is atomic
    // instead, because stalled replies poll it without the lock.
    mutable std::mutex mutex;
    mutable std::condition_variable recorded;
    std::vector<Route> routes;
    std::vector<Injection> injections;
    std::vector<RecordedRequest> requests;
    std::size_t atOnce = 0;
    std::size_t mostAtOnce = 0;
    std::shared_ptr<std::atomic<bool>> stopping = std::make_shared<std::atomic<bool>>(false);

    void handle(const httplib::Request& req, httplib::Response& res) {
        RecordedRequest record;
        record.method = req.method;
        // The target is the text as sent, still percent-encoded, so a route for a path with a
        // space must be registered with "%20". Decoding happens only when a file is looked up.
        const std::string& target = req.target.empty() ? req.path : req.target;
        const auto mark = target.find('?');
        record.path = target.substr(0, mark);
        if (mark != std::string::npos) record.query = target.substr(mark + 1);
        for (const auto& [key, value] : req.headers) record.headers.emplace_back(key, value);
        record.body = req.body;
        record.remotePort = req.remote_port;

        Reply reply;
        bool canned = false;
        {
            // The lock covers recording and matching but neither the delay nor the sending, so a
            // slow reply does not hold up other requests or the test's own calls.
            std::lock_guard lock(mutex);
            requests.push_back(record);
            mostAtOnce = std::max(mostAtOnce, ++atOnce);
            recorded.notify_all();
            // Later routes override earlier ones; a route with a query beats one without.
            const Route* best = nullptr;
            for (const auto& r : routes) {
                const bool methodMatches =
                    r.method == req.method || (req.method == "HEAD" && r.method == "GET");
                if (!methodMatches || r.path != record.path) continue;
                if (r.query && *r.query != record.query) continue;
                // With "/a?x=1" registered first and "/a" second, a request for /a?x=1 keeps the
                // first, because a route without a query only replaces another without one.
                if (best == nullptr || r.query || !best->query) best = &r;
            }
            if (best != nullptr) {
                // Copied while the lock is held, since clearRoutes() or a new route may invalidate
                // the pointer afterwards.
                reply = best->reply;
                canned = true;
            }
            // Runs after routing, so it also affects served files and 404 replies. When several
            // match, the last one added wins.
            for (const auto& injection : injections) {
                if (injection.path != record.path) continue;
                reply.delay = injection.delay;
                reply.fault = injection.fault;
            }
        }

        std::shared_ptr<Body> body;
        if (canned && reply.file) {
            if (auto file = fileUnder(root, "/" + *reply.file)) body = std::make_shared<Body>(*file);
        } else if (!canned && (req.method == "GET" || req.method == "HEAD")) {
            if (auto file = fileUnder(root, record.path)) {
                body = std::make_shared<Body>(*file);
                reply.contentType = contentTypeFor(*file);
            }
        }
        // Covers a route whose file cannot be found as well as a request with neither route nor
        // file. A canned reply with only a text body skips this and is built below.
        if (!body && (!canned || reply.file)) {
            reply.status = 404;
            reply.body = "Not Found";
        }
        if (!body) body = std::make_shared<Body>(reply.body);
        // Counted until the reply has been handed over (a stalled one stays counted).
        struct Leaving {
            State& state;
            // Done in a destructor so that the early return for Drop lowers the count too. The
            // delay below still falls inside the counted time.
            ~Leaving() {
                std::lock_guard lock(state.mutex);
                --state.atOnce;
            }
        } leaving{*this};

        if (reply.delay.count() > 0) std::this_thread::sleep_for(reply.delay);
        if (reply.fault == Fault::Drop) {
            dropConnection(req);
            res.status = 500;
            return;
        }
        res.status = reply.status;
        for (const auto& [key, value] : reply.headers) res.set_header(key, value);
        sendBody(reply, body, res, stopping);
    }
};

FixtureServer::FixtureServer(std::filesystem::path root, std::size_t threads)
    : root_(std::move(root)), threads_(threads), state_(std::make_shared<State>()) {
    state_->root = root_;
}

// Joining here is required: destroying a std::thread that is still joinable terminates the
// process.
FixtureServer::~FixtureServer() { stop(); }

bool FixtureServer::start() {
    if (state_->thread.joinable()) return running();
    // A client that goes away mid-reply must not take the test process with it.
    std::signal(SIGPIPE, SIG_IGN);
    // The handlers and the server thread use this plain pointer, which relies on stop() joining
    // the thread before the state is released.
    State* raw = state_.get();
    const std::size_t threads = threads_;
    // The library takes ownership of the pool. Its size limits how many requests are handled at
    // once, and a delayed reply occupies one of its threads.
    raw->server.new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
    raw->server.set_write_timeout(120, 0);
    raw->server.set_read_timeout(120, 0);
    const auto handler = [raw](const httplib::Request& req, httplib::Response& res) { raw->handle(req, res); };
    // The library sends HEAD requests to the GET handlers as well, which is why handle() lets them
    // match GET routes.
    raw->server.Get(".*", handler);
    raw->server.Post(".*", handler);
    raw->server.Put(".*", handler);
    raw->server.Patch(".*", handler);
    raw->server.Delete(".*", handler);
    raw->server.Options(".*", handler);
    int listening = -1;
    // Setting this callback replaces the library's own socket options, so they are applied by hand
    // first. It runs while binding and hands out the descriptor needed for the second listen().
    raw->server.set_socket_options([&listening](int sock) {
        httplib::default_socket_options(sock);
        listening = sock;
    });
    const int port = raw->server.bind_to_any_port("127.0.0.1");
    if (port <= 0) return false;
    // The library listens with a backlog of 5; many clients connecting at once would see
    // their connections dropped and retried seconds later. listen() again raises it.
    if (listening >= 0) ::listen(listening, 4096);
    port_ = port;
    // The port is bound before the thread starts, so url() has its number and early connections
    // can already queue.
    raw->thread = std::thread([raw] { raw->server.listen_after_bind(); });
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Waits until the accept loop is running, so the server is usable once start() returns true;
    // after 10 seconds it gives up and returns false.
    while (!raw->server.is_running() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return raw->server.is_running();
}

void FixtureServer::stop() {
    // Makes a repeated stop(), or one without a start(), harmless. The flag is raised before the
    // join because the pool must finish its work first, and a stalled reply could otherwise hold
    // it for up to a minute.
    if (!state_->thread.joinable()) return;
    *state_->stopping = true;
    state_->server.stop();
    state_->thread.join();
}

bool FixtureServer::running() const { return state_->server.is_running(); }

// Meaningful only after start() has set the port. The argument must begin with a slash, as nothing
// is inserted after the port number.
std::string FixtureServer::url(std::string_view pathAndQuery) const {
    return "http://127.0.0.1:" + std::to_string(port_) + std::string(pathAndQuery);
}

// May be called while the server runs; the route then applies to requests that have not been
// matched yet.
void FixtureServer::route(std::string method, std::string path, Reply reply) {
    std::lock_guard lock(state_->mutex);
    state_->routes.push_back({std::move(method), std::move(path), std::nullopt, std::move(reply)});
}

void FixtureServer::route(std::string method, std::string path, std::string query, Reply reply) {
    std::lock_guard lock(state_->mutex);
    state_->routes.push_back({std::move(method), std::move(path), std::move(query), std::move(reply)});
}

void FixtureServer::inject(std::string path, std::chrono::milliseconds delay, Fault fault) {
    std::lock_guard lock(state_->mutex);
    state_->injections.push_back({std::move(path), delay, fault});
}

// Removes injections as well, but keeps the recorded requests.
void FixtureServer::clearRoutes() {
    std::lock_guard lock(state_->mutex);
    state_->routes.clear();
    state_->injections.clear();
}

std::vector<RecordedRequest> FixtureServer::requests() const {
    std::lock_guard lock(state_->mutex);
    return state_->requests;
}

std::size_t FixtureServer::requestCount() const {
    std::lock_guard lock(state_->mutex);
    return state_->requests.size();
}

std::size_t FixtureServer::mostAtOnce() const {
    std::lock_guard lock(state_->mutex);
    return state_->mostAtOnce;
}

// Leaves the highest concurrency reached as it is, so mostAtOnce() still covers earlier requests.
void FixtureServer::clearRequests() {
    std::lock_guard lock(state_->mutex);
    state_->requests.clear();
}

// The count is a total since the last clearRequests(), not a number of new requests, so the call
// returns at once if enough are already recorded. Requests are recorded before they are answered,
// so their replies may still be under way. On a timeout the result is false.
bool FixtureServer::waitForRequests(std::size_t count, std::chrono::milliseconds timeout) const {
    std::unique_lock lock(state_->mutex);
    return state_->recorded.wait_for(lock, timeout, [&] { return state_->requests.size() >= count; });
}

}  // namespace testsupport
