#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tests/support/TempDir.h"

namespace testsupport {

// The storage peer of the tests: s3rver (pinned in tests/support/s3peer) for the protocol,
// behind sigproxy.py, which recomputes every request's V4 signature with botocore and refuses
// a mismatch with 403 SignatureDoesNotMatch. Both listen on 127.0.0.1 on ports they pick;
// they run in their own process groups and are stopped when the peer is destroyed.
//
// s3rver serves virtual-host names under "localhost" (bucket.s3-eu-west-1.localhost). libcurl
// maps *.localhost to 127.0.0.1 by itself; other clients connect to 127.0.0.1 and send the
// Host header the signature used.
class S3Peer {
public:
    // s3rver's only account.
    static constexpr const char* kAccessKey = "S3RVER";
    static constexpr const char* kSecret = "S3RVER";
    static constexpr const char* kRegion = "eu-west-1";
    static constexpr const char* kServiceDomain = "localhost";

    // Starts both processes with the given buckets created empty, and waits until a request
    // through the proxy is answered.
    explicit S3Peer(std::vector<std::string> buckets);
    ~S3Peer();
    S3Peer(const S3Peer&) = delete;
    S3Peer& operator=(const S3Peer&) = delete;

    // A peer that cannot start (Node.js or s3rver missing, a process that does not answer)
    // fails the tests that need it rather than skipping them: make test installs both.
    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }

    int port() const { return proxyPort_; }           // the signature-checking front
    int storagePort() const { return storagePort_; }  // s3rver itself, unchecked

    // "http://<bucket>.s3-eu-west-1.localhost:<port>" + escapedPath
    std::string virtualHostUrl(std::string_view bucket, std::string_view escapedPath = "/") const;
    // "http://s3-eu-west-1.localhost:<port>/<bucket>" + escapedPath
    std::string pathStyleUrl(std::string_view bucket, std::string_view escapedPath = "/") const;

    // The last lines both processes wrote, for failure messages.
    std::string logs() const;

private:
    struct Child {
        int pid = -1;
        std::string logFile;
    };

    bool spawn(Child& child, const std::vector<std::string>& argv, const std::string& logName);
    int waitForPort(Child& child, std::string_view marker);
    void stop(Child& child);

    TempDir dir_{"quon-s3peer"};
    Child storage_;
    Child proxy_;
    int storagePort_ = 0;
    int proxyPort_ = 0;
    std::string error_;
};

}  // namespace testsupport
