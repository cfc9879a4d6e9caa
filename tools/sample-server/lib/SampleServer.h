#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "tools/sample-server/lib/AccountStore.h"
#include "tools/sample-server/lib/BucketListing.h"
#include "tools/sample-server/lib/ReplyCatalogue.h"

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

namespace sampleserver {

struct ServerOptions {
    // The bundled sample app of this build: sample/ and its built content packages.
    static ServerOptions bundledSample();

    // Holds app.json (the content), bucket/ (the storage bucket's files) and apps/, whose
    // *.json files are further client apps of the same server, each with its own bundle
    // identifier and ids.
    std::filesystem::path dataDir;
    // The built content packages and their build manifest "Android", served as the content
    // build's platform folder of the bucket.
    std::filesystem::path packagesDir;
    // The accounts file; empty means a fresh file in a temporary folder, removed at the end.
    std::filesystem::path dbFile;
    std::string accessToken = "5e2a8c1f7b3d9e6a0c4f2b8d1e7a3c95";
    std::string apiAccessToken = "3b7f1d9a5c2e8b4f6a0d3c7e9b1f5a28";
    // When both are above 0, a generated app of this many themes and routes per theme is
    // served instead of the content of dataDir (its bucket files are still served).
    int largeThemes = 0;
    int largeRoutes = 0;
    // Connections served at once; each kept-alive connection holds one while it lives. A
    // client that opens a connection per request in flight needs one per request.
    std::size_t threads = 64;
    // Receives one line per request ("GET /v2/appid 200": method, path and status only, so
    // no query value, token or password ever reaches the log) and each notice. Empty: stderr.
    std::function<void(const std::string&)> log;
};

// The sample route server on 127.0.0.1: the route server's requests under "/v2/", the
// apps/projects API under "/api" and the storage bucket under "/bucket/", one port for all.
// The bucket also answers on its virtual host "<bucket>.s3-eu-west-1.localhost:PORT" as the
// storage service does: a version 1 listing at "/" and the objects under their keys.
class SampleServer {
public:
    explicit SampleServer(ServerOptions options);
    ~SampleServer();
    SampleServer(const SampleServer&) = delete;
    SampleServer& operator=(const SampleServer&) = delete;

    // Binds the port (0: a free one), loads the content and the accounts file, and serves
    // on a thread of its own until stop(). False with a reason when anything fails.
    bool start(int port, std::string* error);
    void stop();

    int port() const { return port_; }
    std::string routeBaseUrl() const;    // http://127.0.0.1:PORT/v2/
    std::string apiBaseUrl() const;      // http://127.0.0.1:PORT/api
    std::string storageBaseUrl() const;  // http://127.0.0.1:PORT/bucket/
    // The storage domain the virtual host answers under: "localhost:PORT".
    std::string storageDomain() const;
    // "<bucket>.s3-eu-west-1.localhost", the host name of the bucket's virtual host (of the
    // first app; every served app's bucket has its own).
    std::string bucketHost() const;
    static std::string virtualHostOf(const std::string& bucketName);
    // "route <url> api <url> bucket <url>": what the executable prints first.
    std::string baseUrlsLine() const;

    AccountStore& accounts() { return accounts_; }
    // The catalogue of app.json (or of the generated app); the others follow it.
    const ReplyCatalogue& catalogue() const { return catalogues_.front(); }

private:
    void routes();
    void accountRoutes();
    void apiRoutes();
    // Answers a request to the bucket's virtual host; false for any other host.
    bool virtualHostRequest(const httplib::Request& req, httplib::Response& res) const;
    bool tokenAccepted(const httplib::Request& req, httplib::Response& res, const std::string& token) const;
    void notice(const std::string& line) const;
    // A reply of any served app; null when none has it.
    const std::string* reply(ReplyCatalogue::Kind kind, std::string_view key, std::string_view locale) const;
    // The catalogue of the app with this id; null when no served app has it.
    const ReplyCatalogue* appCatalogue(int appId) const;
    bool knowsRoute(int routeId) const;

    ServerOptions options_;
    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    int port_ = 0;
    std::vector<ReplyCatalogue> catalogues_{1};
    AccountStore accounts_;
    std::filesystem::path tempDir_;
    std::map<std::string, BucketListing> listings_;  // by virtual host name
};

}  // namespace sampleserver
