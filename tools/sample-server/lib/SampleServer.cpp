/*
 * Serves the sample apps over HTTP on the loopback address: a route server under /v2/, an apps and
 * projects API under /api/, and a bucket service under /bucket/ and on virtual hosts. start()
 * loads the content, opens the accounts, binds the port, builds the catalogues, registers the
 * handlers and then runs the listening loop on its own thread. Handlers check the token first,
 * then their parameters, and answer from the catalogues, which stay unchanged while serving, or
 * from the account store, which holds what requests change. stop() ends the loop before the server
 * object goes.
 */
#include "tools/sample-server/lib/SampleServer.h"

#include <httplib.h>
#include <sys/socket.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cctype>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>

#include <fmt/format.h>
#include <nlohmann/json.hpp>


namespace sampleserver {

using nlohmann::json;
using Kind = ReplyCatalogue::Kind;

namespace {

constexpr const char* JSON_TYPE = "application/json; charset=utf-8";
// Requests one kept-alive connection may carry before the library closes it and the client has to
// connect again.
constexpr std::size_t KEEP_ALIVE_REQUESTS = 1000;

void sendJson(httplib::Response& res, int status, const std::string& body) {
    res.status = status;
    res.set_content(body, JSON_TYPE);
}

// The error body the clients read: {"message": "..."}.
void sendError(httplib::Response& res, int status, const std::string& message) {
    // Building the body through the JSON library escapes quotes and backslashes in the message.
    sendJson(res, status, json{{"message", message}}.dump());
}

// A missing parameter and an empty one look the same to the callers, which treat both as not
// given.
std::string param(const httplib::Request& req, const char* name) {
    return req.has_param(name) ? req.get_param_value(name) : std::string();
}

// A decimal id; nothing when the value is missing or not a whole number.
std::optional<int> intParam(const httplib::Request& req, const char* name) {
    // The whole text has to be consumed: "12" gives 12 and "-3" gives -3, while "12a" stops early,
    // "+5" does not start a number for from_chars, and a value beyond int reports an error. Each
    // of the last three gives nothing, just like an empty text.
    const std::string text = param(req, name);
    int value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// An HTTP date: "Thu, 24 Dec 2026 12:00:00 GMT".
std::string httpTime(std::chrono::system_clock::time_point time) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(time);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[64];
    // strftime returns the number of characters written, which becomes the string's length. Day
    // and month names follow the process's C locale, so they are English unless setlocale has
    // changed it.
    return std::string(text, std::strftime(text, sizeof text, "%a, %d %b %Y %H:%M:%S GMT", &utc));
}

// Login and registration share this shape. Role, score and premium are fixed for every account,
// and score and premium are sent as strings, not as a number and a boolean.
json userJson(const Account& account) {
    return {{"email", account.email}, {"userid", account.id},  {"username", account.username},
            {"role", "user"},         {"score", "0"},          {"premium", "false"}};
}

}  // namespace

ServerOptions ServerOptions::bundledSample() {
    ServerOptions options;
    options.dataDir = QUON_SAMPLE_DIR;
    options.packagesDir = QUON_SAMPLE_PACKAGES_DIR;
    return options;
}

SampleServer::SampleServer(ServerOptions options) : options_(std::move(options)) {}

// The server stops first, so no handler is running when the temporary folder goes. tempDir_ is set
// just when start() had to create a folder, so an accounts file named in the options is kept. The
// error code overload keeps a failed removal from throwing out of the destructor.
SampleServer::~SampleServer() {
    stop();
    if (!tempDir_.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(tempDir_, ignored);
    }
}

// Called from start()'s thread and, through the request logger, from the HTTP threads, so a log
// callback has to cope with calls from either.
void SampleServer::notice(const std::string& line) const {
    if (options_.log) {
        options_.log(line);
    } else {
        std::fprintf(stderr, "%s\n", line.c_str());
    }
}

// The URLs hold the bound port, so they are meaningful once start() has set port_; with port 0
// requested, the number is not known earlier.
std::string SampleServer::routeBaseUrl() const { return fmt::format("http://127.0.0.1:{}/v2/", port_); }
std::string SampleServer::apiBaseUrl() const { return fmt::format("http://127.0.0.1:{}/api", port_); }
std::string SampleServer::storageBaseUrl() const { return fmt::format("http://127.0.0.1:{}/bucket/", port_); }
std::string SampleServer::storageDomain() const { return fmt::format("localhost:{}", port_); }
std::string SampleServer::bucketHost() const { return virtualHostOf(catalogue().bucketName()); }
// Lower case matters: virtualHostRequest() lowers the Host header before it looks the name up, so
// a key with capitals would not be found. Bucket "Demo" becomes "demo.s3-eu-west-1.localhost". The
// cast to unsigned char is needed because tolower is undefined for negative char values.
std::string SampleServer::virtualHostOf(const std::string& bucketName) {
    std::string host = bucketName + ".s3-eu-west-1.localhost";
    for (char& c : host) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return host;
}
std::string SampleServer::baseUrlsLine() const {
    return fmt::format("route {} api {} bucket {}", routeBaseUrl(), apiBaseUrl(), storageBaseUrl());
}

// The order of steps matters: content and accounts come before the bind, so a bad file costs no
// port; catalogues come after it, because they print the port; handlers and mounts are registered
// before the thread starts to accept requests.
bool SampleServer::start(int port, std::string* error) {
    // Dropping the half-prepared server here leaves stop() and the destructor nothing to shut
    // down, since the thread has not been started at any point where this is called.
    auto fail = [&](const std::string& reason) {
        if (error) *error = reason;
        server_.reset();
        return false;
    };

    std::vector<SampleContent> contents;
    // Both counts have to be positive to get the generated app; with one of them zero the files of
    // the data folder are loaded.
    if (options_.largeThemes > 0 && options_.largeRoutes > 0) {
        contents.push_back(SampleContent::generated(options_.largeThemes, options_.largeRoutes));
    } else {
        // This file is required and becomes the first catalogue, which gives it precedence in
        // every lookup that takes the first match.
        auto content = SampleContent::fromFile(options_.dataDir / "app.json", error);
        if (!content) return false;
        contents.push_back(std::move(*content));
        std::vector<std::filesystem::path> more;
        std::error_code ec;
        // With the error code a missing "apps" folder gives an empty loop instead of an exception,
        // so further apps are optional.
        for (const auto& entry : std::filesystem::directory_iterator(options_.dataDir / "apps", ec)) {
            if (entry.path().extension() == ".json") more.push_back(entry.path());
        }
        // Directory order is unspecified. Sorting fixes the order of the catalogues, and with it
        // which app wins when two know the same key.
        std::sort(more.begin(), more.end());
        for (const auto& file : more) {
            // One unreadable extra app stops the whole start, with the reason already in error.
            auto other = SampleContent::fromFile(file, error);
            if (!other) return false;
            contents.push_back(std::move(*other));
        }
    }

    std::filesystem::path dbFile = options_.dbFile;
    if (dbFile.empty()) {
        // mkdtemp replaces the six X characters in place, so it needs this writable string;
        // afterwards the pattern holds the real folder name.
        std::string pattern = (std::filesystem::temp_directory_path() / "quon-sample-server-XXXXXX").string();
        if (!mkdtemp(pattern.data())) return fail("cannot create a temporary folder for the accounts file");
        tempDir_ = pattern;
        dbFile = tempDir_ / "accounts.db";
    }
    std::string dbError;
    if (!accounts_.open(dbFile, &dbError)) return fail("accounts file " + dbFile.string() + ": " + dbError);

    server_ = std::make_unique<httplib::Server>();
    // Clients fetch in parallel over kept-alive connections (a benchmark peer uses 32), and
    // each connection holds a thread while it lives; too few threads would stall them.
    server_->new_task_queue = [threads = options_.threads] { return new httplib::ThreadPool(threads); };
    server_->set_keep_alive_max_count(KEEP_ALIVE_REQUESTS);
    // The library listens with a backlog of 5, so a burst of connections (a client with a
    // request per route in flight) would have its handshakes dropped and retried for
    // seconds. The listening socket is remembered here and given the system's backlog.
    auto listening = std::make_shared<int>(-1);
    // Setting a callback replaces the library's own socket options, hence the explicit call to the
    // defaults. The descriptor sits in a shared pointer because the server keeps the callback
    // after start() has returned.
    server_->set_socket_options([listening](socket_t sock) {
        httplib::default_socket_options(sock);
        *listening = sock;
    });
    // Port 0 lets the system choose a free one. Either way port_ ends up as the real port, or not
    // positive when binding failed.
    port_ = port == 0 ? server_->bind_to_any_port("127.0.0.1") : (server_->bind_to_port("127.0.0.1", port) ? port : -1);
    // The bind has already put the socket in the listening state; a second listen() just changes
    // its backlog.
    if (port_ > 0 && *listening >= 0) ::listen(*listening, SOMAXCONN);
    if (port_ <= 0) {
        port_ = 0;
        return fail(fmt::format("cannot listen on 127.0.0.1:{}", port));
    }

    // Replies carry this server's own URLs, so they are printed once the port is known.
    std::vector<std::string> warnings;
    // Missing packages are reported but do not stop the server: the replies are still built, with
    // an empty hash table.
    const auto hashes = ReplyCatalogue::packageHashes(options_.packagesDir / "Android");
    if (hashes.empty()) notice("[SampleServer] no built content packages in " + options_.packagesDir.string());
    // Lookups return pointers into this vector and its strings, so it is filled before the first
    // request and must not change while the server runs.
    catalogues_.clear();
    for (const SampleContent& content : contents) {
        catalogues_.push_back(ReplyCatalogue::build(content, storageBaseUrl(), hashes, &warnings));
    }
    for (const auto& warning : warnings) notice("[SampleServer] " + warning);
    for (const ReplyCatalogue& catalogue : catalogues_) {
        // Seeds go in once the accounts file is open and before requests are accepted, so a first
        // login can already find them.
        for (const auto& seed : catalogue.seedAccounts()) {
            accounts_.seedAccount(seed.email, seed.username, seed.social, seed.passwordHash);
        }
        for (const auto& [code, routeId] : catalogue.seedCoupons()) accounts_.seedCoupon(code, routeId);
    }

    routes();
    accountRoutes();
    apiRoutes();

    // Every app's content build serves the built packages.
    if (std::filesystem::is_directory(options_.packagesDir)) {
        // Apps may name the same bucket and content folder; the set mounts such a folder once.
        // Bucket "b" with folder "builds/3/" is mounted at "/bucket/b/builds/3/Android".
        std::set<std::string> mounted;
        for (const ReplyCatalogue& catalogue : catalogues_) {
            const std::string folder = "/bucket/" + catalogue.bucketName() + "/" + catalogue.contentFolder() + "Android";
            if (mounted.insert(folder).second) server_->set_mount_point(folder, options_.packagesDir.string());
        }
    }
    // The library tries mounts in the order they were added, so a built package is found before a
    // file of the same path in the data folder's bucket.
    if (std::filesystem::is_directory(options_.dataDir / "bucket")) {
        server_->set_mount_point("/bucket", (options_.dataDir / "bucket").string());
    }
    // Each app's bucket on its virtual host; apps that share a bucket share its listing.
    for (const ReplyCatalogue& catalogue : catalogues_) {
        // For a host already present try_emplace changes nothing, so the first app's content
        // folder is the one that counts. An empty path stands for a missing packages folder.
        listings_.try_emplace(virtualHostOf(catalogue.bucketName()), catalogue.bucketName(),
                              options_.dataDir / "bucket" / catalogue.bucketName(), catalogue.contentFolder() + "Android/",
                              std::filesystem::is_directory(options_.packagesDir) ? options_.packagesDir
                                                                                  : std::filesystem::path());
    }
    // This runs before the mounts and the path handlers. A bucket host's "/v2/..." is therefore
    // taken as an object key, not as a route request.
    server_->set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
        return virtualHostRequest(req, res) ? httplib::Server::HandlerResponse::Handled
                                            : httplib::Server::HandlerResponse::Unhandled;
    });
    server_->set_file_extension_and_mimetype_mapping("wav", "audio/wav");
    server_->set_file_extension_and_mimetype_mapping("js", "application/javascript");

    // The library also calls this for error statuses that handlers set themselves; the check on
    // the body keeps their own messages and fills in the rest, such as unknown paths.
    server_->set_error_handler([](const httplib::Request&, httplib::Response& res) {
        if (res.body.empty()) sendError(res, res.status, res.status == 404 ? "not found" : "error");
    });
    server_->set_logger([this](const httplib::Request& req, const httplib::Response& res) {
        notice(fmt::format("{} {} {}", req.method, req.path, res.status));
    });

    // The thread holds a plain pointer to the server, so the server has to live until the thread
    // is joined; stop() keeps that order.
    thread_ = std::thread([server = server_.get()] { server->listen_after_bind(); });
    // A stop() before the loop runs would be missed, so start() returns once it runs.
    for (int i = 0; i < 5000 && !server_->is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return true;
}

// The loop has to end before the join, and the join has to come before the reset, because the
// thread still uses the server until then. Calling it again, or after a failed start, does
// nothing.
void SampleServer::stop() {
    if (server_) server_->stop();
    if (thread_.joinable()) thread_.join();
    server_.reset();
}

// The first app that knows the key answers, so a key shared by two apps goes to the earlier one.
// The pointer stays owned by the catalogue.
const std::string* SampleServer::reply(Kind kind, std::string_view key, std::string_view locale) const {
    for (const ReplyCatalogue& catalogue : catalogues_) {
        if (const std::string* found = catalogue.reply(kind, key, locale)) return found;
    }
    return nullptr;
}

const ReplyCatalogue* SampleServer::appCatalogue(int appId) const {
    for (const ReplyCatalogue& catalogue : catalogues_) {
        if (catalogue.appId() == appId) return &catalogue;
    }
    return nullptr;
}

// Accepts a route of any app. Handlers that are told the app check that app's catalogue instead.
bool SampleServer::knowsRoute(int routeId) const {
    return std::any_of(catalogues_.begin(), catalogues_.end(),
                       [routeId](const ReplyCatalogue& catalogue) { return catalogue.hasRoute(routeId); });
}

// On a mismatch the 401 reply is already written, so a handler just returns when this gives false.
bool SampleServer::tokenAccepted(const httplib::Request& req, httplib::Response& res, const std::string& token) const {
    if (req.has_param("access_token") && req.get_param_value("access_token") == token) return true;
    sendError(res, 401, "invalid access token");
    return false;
}

void SampleServer::routes() {
    // The record requests: one id (or the bundle identifier) picks a prepared reply.
    struct Lookup {
        const char* path;
        Kind kind;
        const char* idParam;
    };
    // Each row becomes one GET handler: the path below /v2/, the kind of reply, and the query
    // parameter that holds its key. That parameter's name also goes into the error, so a bad
    // "appid" request reads "unknown bundle_id".
    static constexpr Lookup lookups[] = {
        {"appid", Kind::App, "bundle_id"},
        {"themesforapp", Kind::Themes, "app_id"},
        {"routesfortheme", Kind::RoutesForTheme, "theme_id"},
        {"getstartingpoint", Kind::Startingpoint, "id"},
        {"poisforroute", Kind::PoisForRoute, "route_id"},
        {"navpointsforroute", Kind::Navpoints, "route_id"},
        {"getar", Kind::Ar, "route_poi_id"},
        {"poisforapp", Kind::AppPois, "app_id"},
        {"retailersforapp", Kind::Retailers, "app_id"},
        {"eventsforapp", Kind::Events, "app_id"},
    };
    for (const Lookup& lookup : lookups) {
        server_->Get(std::string("/v2/") + lookup.path, [this, lookup](const httplib::Request& req, httplib::Response& res) {
            if (!tokenAccepted(req, res, options_.accessToken)) return;
            // The local variable hides the member function of the same name, so the call needs
            // this->.
            const std::string* reply = this->reply(lookup.kind, param(req, lookup.idParam), param(req, "locale"));
            if (!reply) return sendError(res, 400, fmt::format("unknown {}", lookup.idParam));
            sendJson(res, 200, *reply);
        });
    }

    server_->Get("/v2/routesforuser", [this](const httplib::Request& req, httplib::Response& res) {
        if (!tokenAccepted(req, res, options_.accessToken)) return;
        const auto userId = intParam(req, "user_id");
        if (!userId || !accounts_.accountExists(*userId)) return sendError(res, 400, "unknown user_id");
        std::string routes;
        // The prepared route replies are JSON texts already, so they are joined with commas and
        // not parsed again. Routes A and B give {"routes":[A,B]}, and an account without routes
        // gives an empty array.
        for (int routeId : accounts_.routesOf(*userId)) {
            const std::string* route = reply(Kind::Route, std::to_string(routeId), param(req, "locale"));
            // An account may hold a route that no loaded app has, for instance from an accounts
            // file kept while the content changed; it is left out of the list.
            if (!route) continue;
            if (!routes.empty()) routes += ",";
            routes += *route;
        }
        sendJson(res, 200, "{\"routes\":[" + routes + "]}");
    });

    server_->Get("/v2/createuserroute", [this](const httplib::Request& req, httplib::Response& res) {
        if (!tokenAccepted(req, res, options_.accessToken)) return;
        const auto appId = intParam(req, "app_id");
        const auto userId = intParam(req, "user_id");
        const auto routeId = intParam(req, "route_id");
        // The checks run app, user, route, and the first that fails names the error. The app comes
        // first because the route is looked up in its catalogue.
        const ReplyCatalogue* app = appId ? appCatalogue(*appId) : nullptr;
        if (!app) return sendError(res, 400, "unknown app_id");
        if (!userId || !accounts_.accountExists(*userId)) return sendError(res, 400, "unknown user_id");
        // A route of another app of this server cannot be acquired through this one.
        if (!routeId || !app->hasRoute(*routeId)) return sendError(res, 400, "unknown route_id");
        accounts_.acquire(*userId, *routeId);
        sendJson(res, 200, json{{"user_id", *userId}, {"route_id", *routeId}}.dump());
    });

    server_->Get("/v2/usecoupon", [this](const httplib::Request& req, httplib::Response& res) {
        if (!tokenAccepted(req, res, options_.accessToken)) return;
        const auto userId = intParam(req, "user_id");
        const auto routeId = intParam(req, "route_id");
        if (!userId || !accounts_.accountExists(*userId)) return sendError(res, 400, "unknown user_id");
        if (!routeId || !knowsRoute(*routeId)) return sendError(res, 400, "unknown route_id");
        // An unknown code gives 404, and a known code for another route gives 422, so a client can
        // tell the two apart. The route is acquired after both checks have passed.
        const auto couponRoute = accounts_.couponRoute(param(req, "code"));
        if (!couponRoute) return sendError(res, 404, "coupon not found");
        if (*couponRoute != *routeId) return sendError(res, 422, "coupon not valid for this route");
        accounts_.acquire(*userId, *routeId);
        sendJson(res, 200, json{{"message", "coupon used"}, {"route_id", *routeId}}.dump());
    });

    // The route id arrives in the query and as the form field "routeid"; either will do.
    server_->Post("/v2/downloadhit", [this](const httplib::Request& req, httplib::Response& res) {
        if (!tokenAccepted(req, res, options_.accessToken)) return;
        // The library puts form fields of a URL-encoded body among the same parameters as the
        // query, so one lookup covers both places.
        const auto routeId = intParam(req, "routeid");
        if (!routeId || !knowsRoute(*routeId)) return sendError(res, 400, "unknown routeid");
        const int count = accounts_.addDownloadHit(*routeId);
        sendJson(res, 200, json{{"route_id", *routeId}, {"count", count}}.dump());
    });
}

void SampleServer::accountRoutes() {
    server_->Get("/v2/login", [this](const httplib::Request& req, httplib::Response& res) {
        if (!tokenAccepted(req, res, options_.accessToken)) return;
        // The brackets are plain characters of the parameter name; nothing nested is parsed.
        const auto appId = intParam(req, "user[app_id]");
        if (!appId || !appCatalogue(*appId)) return sendError(res, 400, "unknown app_id");
        Account account;
        // The account is used after Ok alone; the other two results return from within the switch.
        switch (accounts_.login(param(req, "user[email]"), param(req, "user[password]"), &account)) {
            case AccountStore::LoginResult::UnknownUser: return sendError(res, 404, "user not found");
            case AccountStore::LoginResult::WrongPassword: return sendError(res, 401, "password incorrect");
            case AccountStore::LoginResult::Ok: break;
        }
        sendJson(res, 200, userJson(account).dump());
    });

    server_->Get("/v2/register", [this](const httplib::Request& req, httplib::Response& res) {
        if (!tokenAccepted(req, res, options_.accessToken)) return;
        const auto appId = intParam(req, "user[app_id]");
        if (!appId || !appCatalogue(*appId)) return sendError(res, 400, "unknown app_id");
        const std::string email = param(req, "user[email]");
        const std::string password = param(req, "user[password]");
        if (email.find('@') == std::string::npos) return sendError(res, 422, "email is invalid");
        if (password.empty()) return sendError(res, 422, "password can't be blank");
        if (param(req, "user[password_confirmation]") != password) {
            return sendError(res, 422, "password confirmation doesn't match");
        }
        std::string username = param(req, "user[username]");
        // The check for "@" above makes this cut well defined: "a@b" without a username is
        // registered as "a".
        if (username.empty()) username = email.substr(0, email.find('@'));
        const bool social = param(req, "user[facebook]") == "true";
        Account account;
        // A taken email is found by the store while registering, not by a separate lookup
        // beforehand, and gives 400, whereas malformed input gives 422.
        if (accounts_.registerAccount(email, password, username, social, &account) == AccountStore::RegisterResult::Exists) {
            return sendError(res, 400, "email has already been taken");
        }
        sendJson(res, 200, userJson(account).dump());
    });

    server_->Get("/v2/resetpassword", [this](const httplib::Request& req, httplib::Response& res) {
        if (!tokenAccepted(req, res, options_.accessToken)) return;
        const auto appId = intParam(req, "app_id");
        if (!appId || !appCatalogue(*appId)) return sendError(res, 400, "unknown app_id");
        if (!accounts_.findByEmail(param(req, "email"))) return sendError(res, 404, "user not found");
        // No mail leaves the sample server; the account stays as it is.
        sendJson(res, 200, json{{"message", "reset instructions sent"}}.dump());
    });
}

// Returns false when the Host header names no bucket, which lets normal routing go on, and true
// once a reply has been written, errors included. It runs on the HTTP threads and just reads
// listings_, which start() filled earlier.
bool SampleServer::virtualHostRequest(const httplib::Request& req, httplib::Response& res) const {
    std::string host = req.get_header_value("Host");
    // Cuts the port off, so "demo.s3-eu-west-1.localhost:8080" matches its key; a host without a
    // colon is kept whole.
    host = host.substr(0, host.rfind(':') == std::string::npos ? host.size() : host.rfind(':'));
    for (char& c : host) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const auto found = listings_.find(host);
    if (found == listings_.end()) return false;
    const BucketListing& listing = found->second;

    // The service's error bodies are XML too.
    auto sendXmlError = [&res](int status, const char* code, const char* message) {
        res.status = status;
        res.set_content(fmt::format(R"(<?xml version="1.0" encoding="UTF-8"?><Error><Code>{}</Code><Message>{}</Message></Error>)",
                                    code, message),
                        "application/xml");
    };
    if (req.method != "GET" && req.method != "HEAD") {
        sendXmlError(405, "MethodNotAllowed", "The specified method is not allowed against this resource.");
        return true;
    }
    if (req.path == "/") {
        std::size_t maxKeys = BucketListing::PAGE_SIZE;
        if (req.has_param("max-keys")) {
            const std::string text = req.get_param_value("max-keys");
            // The target type is unsigned, so "-1" is refused like "10x" or an empty value.
            // Without the parameter the default page size stands.
            auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), maxKeys);
            if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
                sendXmlError(400, "InvalidArgument", "Provided max-keys not an integer or within integer range");
                return true;
            }
        }
        res.status = 200;
        // Prefix and marker are empty strings when the client leaves them out.
        res.set_content(listing.page(param(req, "prefix"), param(req, "marker"), maxKeys), "application/xml");
        return true;
    }
    // httplib has decoded the path once: what is left after the "/" is the key.
    const auto object = listing.find(std::string_view(req.path).substr(1));
    if (!object) {
        sendXmlError(404, "NoSuchKey", "The specified key does not exist.");
        return true;
    }
    std::ifstream in(object->file, std::ios::binary);
    // The extra parentheses around the first iterator keep the line from being read as a function
    // declaration.
    std::string body((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    res.status = 200;
    res.set_header("ETag", BucketListing::etagOf(object->file));
    res.set_header("Last-Modified", httpTime(object->lastModified));
    res.set_content(std::move(body), "application/octet-stream");
    return true;
}

// These handlers compare the token with apiAccessToken, not with the accessToken of the /v2/
// handlers.
void SampleServer::apiRoutes() {
    // The pattern takes everything after the prefix, slashes included, because "/" is a character
    // of the Base64 alphabet.
    server_->Get("/api/apps/(.+)", [this](const httplib::Request& req, httplib::Response& res) {
        if (!tokenAccepted(req, res, options_.apiAccessToken)) return;
        // The version has to be a whole number, but its value does not affect the reply.
        if (!intParam(req, "app_version")) return sendError(res, 400, "unknown app_version");
        const std::string* reply = nullptr;
        for (const ReplyCatalogue& catalogue : catalogues_) {
            if (!reply) reply = catalogue.apiApp(req.matches[1].str());
        }
        if (!reply) return sendError(res, 400, "unknown app");
        sendJson(res, 200, *reply);
    });
    // The first number selects the app; the second just has to be present as digits with an
    // optional minus. The pattern covers the whole path, so atoi receives nothing but a number.
    server_->Get(R"(/api/projects/(-?\d+)/(-?\d+))", [this](const httplib::Request& req, httplib::Response& res) {
        if (!tokenAccepted(req, res, options_.apiAccessToken)) return;
        const std::string* reply = nullptr;
        for (const ReplyCatalogue& catalogue : catalogues_) {
            if (!reply) reply = catalogue.apiProjects(std::atoi(req.matches[1].str().c_str()));
        }
        if (!reply) return sendError(res, 400, "unknown app");
        sendJson(res, 200, *reply);
    });
}

}  // namespace sampleserver
