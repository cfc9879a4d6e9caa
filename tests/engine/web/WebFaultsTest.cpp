/*
 * Drives requests into failure and checks what the caller is left with: result, error text,
 * status, body and files on disk. Most tests register a route whose reply carries a fault, run the
 * engine until the request settles, and then look at the request. The file download tests also
 * look at two places on the device, the target name and the temporary file, because a transfer
 * that did not succeed must leave neither behind.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/web/FileDownloadHandler.h"
#include "tests/engine/web/WebTestFixture.h"

using engine::FileDownloadHandler;
using engine::WebRequest;
using engine::WebRequestResult;
using testsupport::Fault;
using testsupport::Reply;

namespace {

// A port on 127.0.0.1 that nothing listens on.
int closedPort() {
    testsupport::FixtureServer probe;
    EXPECT_TRUE(probe.start());
    // The number has to be read while the probe still runs; after stop it names a port without a
    // listener.
    const int port = probe.port();
    probe.stop();
    return port;
}

// One row of the failure table: a faulty reply or a bad URL, and what the request must report for
// it.
struct FaultCase {
    std::string name;
    Reply reply;                 // served at /case (unless url is set)
    std::string url;             // full URL instead of the fixture route
    WebRequestResult result;
    std::string error;           // exact text, or empty for "any non-empty text"
    // 0 when no status line came in. A body that breaks off after the headers keeps their status,
    // so "cut short" is a ConnectionError with 200.
    long status;
};

std::vector<FaultCase> faultCases() {
    const std::string body(4000, 'b');
    return {
        {"404", Reply{.status = 404, .body = "no such route"}, "", WebRequestResult::ProtocolError, "HTTP/1.1 404 Not Found", 404},
        {"400", Reply{.status = 400, .body = "{}"}, "", WebRequestResult::ProtocolError, "HTTP/1.1 400 Bad Request", 400},
        {"503", Reply{.status = 503}, "", WebRequestResult::ProtocolError, "HTTP/1.1 503 Service Unavailable", 503},
        {"dropped", Reply{.body = body, .fault = Fault::Drop}, "", WebRequestResult::ConnectionError, "", 0},
        {"cut short", Reply{.body = body, .fault = Fault::CutShort}, "", WebRequestResult::ConnectionError, "", 200},
        {"wrong length", Reply{.body = body, .fault = Fault::WrongContentLength}, "", WebRequestResult::ConnectionError, "", 200},
        {"refused", {}, "http://127.0.0.1:" + std::to_string(closedPort()) + "/x", WebRequestResult::ConnectionError, "", 0},
        {"malformed", {}, "http//127.0.0.1/x", WebRequestResult::ConnectionError, "Malformed URL", 0},
        {"no host", {}, "http:///x", WebRequestResult::ConnectionError, "Malformed URL", 0},
        {"other scheme", {}, "ftp://127.0.0.1/x", WebRequestResult::ConnectionError, "Unsupported protocol: ftp", 0},
        {"missing local file", {}, "file:///nonexistent/quon/file.json", WebRequestResult::ConnectionError, "", 0},
    };
}

TEST_F(WebTest, EveryFailureIsReportedThroughResultAndErrorText) {
    for (const FaultCase& c : faultCases()) {
        SCOPED_TRACE(c.name);
        // Every row registers the same path, so the previous row's route has to go first. Rows
        // with their own URL never ask for it.
        server.clearRoutes();
        server.route("GET", "/case", c.reply);
        auto request = WebRequest::get(c.url.empty() ? server.url("/case") : c.url);
        request->send();
        ASSERT_TRUE(finish(*request));
        EXPECT_EQ(request->result(), c.result);
        if (c.error.empty()) {
            EXPECT_FALSE(request->error().empty());
        } else {
            EXPECT_EQ(request->error(), c.error);
        }
        EXPECT_EQ(request->responseCode(), c.status);
    }
}

// ProtocolError means the exchange worked and only the status was bad, so the body stays readable
// and can carry the server's own message.
TEST_F(WebTest, AnErrorReplyKeepsItsBodyForTheCaller) {
    server.route("GET", "/login", Reply{.status = 401, .body = "{\"message\":\"wrong password\"}"});
    auto request = fetch("/login");
    EXPECT_EQ(request->result(), WebRequestResult::ProtocolError);
    EXPECT_EQ(request->text(), "{\"message\":\"wrong password\"}");
}

TEST_F(WebTest, ChunkedAndDelayedRepliesArriveWhole) {
    const std::string body(100000, 'c');
    server.route("GET", "/chunked", Reply{.body = body, .fault = Fault::NoContentLength});
    server.route("GET", "/delayed", Reply{.body = "d", .delay = std::chrono::milliseconds(300)});
    auto chunked = fetch("/chunked");
    EXPECT_EQ(chunked->result(), WebRequestResult::Success);
    // The empty lookup proves that the route really sent no length; the end of the body then has
    // to be found from the transfer itself.
    EXPECT_EQ(chunked->responseHeader("Content-Length"), "");
    EXPECT_EQ(chunked->text(), body);
    // Taken just before the fetch, so that a wait of 300 ms blocking inside a single frame would
    // show up as a difference of about 1 instead of more than 5.
    const auto before = engine->time().frameCount;
    auto delayed = fetch("/delayed");
    EXPECT_EQ(delayed->text(), "d");
    EXPECT_GT(engine->time().frameCount - before, 5u) << "frames kept running while the reply was on its way";
}

TEST_F(WebTest, RedirectsAreFollowedButNeverToLocalFiles) {
    served.write("target.txt", "moved here");
    // A Location without a host is resolved against the server that sent it, which here leads to
    // the served target.txt.
    server.route("GET", "/old", Reply{.status = 302, .headers = {{"Location", "/target.txt"}}});
    server.route("GET", "/sneaky", Reply{.status = 302, .headers = {{"Location", "file:///etc/hostname"}}});
    auto followed = fetch("/old");
    EXPECT_EQ(followed->result(), WebRequestResult::Success);
    EXPECT_EQ(followed->text(), "moved here");
    auto refused = fetch("/sneaky");
    EXPECT_EQ(refused->result(), WebRequestResult::ConnectionError);
    // Nothing of the local file may reach the caller, not even next to an error result.
    EXPECT_EQ(refused->text(), "");
}

// The 404 row matters as much as the broken transfers: its body arrives complete, yet it is not
// the requested file and must not be stored as such.
TEST_F(WebTest, AFailedFileDownloadLeavesNothingUnderTheTargetName) {
    const std::string body(50000, 'f');
    served.write("big.bin", body);
    const std::vector<std::pair<std::string, Reply>> cases = {
        {"404", Reply{.status = 404, .body = "missing"}},
        {"cut short", Reply{.file = "big.bin", .fault = Fault::CutShort}},
        {"wrong length", Reply{.file = "big.bin", .fault = Fault::WrongContentLength}},
        {"dropped", Reply{.file = "big.bin", .fault = Fault::Drop}},
    };
    for (const auto& [name, reply] : cases) {
        SCOPED_TRACE(name);
        server.clearRoutes();
        server.route("GET", "/file", reply);
        // A directory per row keeps one row's outcome from being mistaken for another's.
        const auto target = device / "files" / name / "out.bin";
        auto request = WebRequest::get(server.url("/file"));
        request->setDownloadHandler(std::make_unique<FileDownloadHandler>(target));
        request->send();
        ASSERT_TRUE(finish(*request));
        // Only "not a success" is asked, because the kind of failure differs between the rows;
        // faultCases pins the exact results.
        EXPECT_NE(request->result(), WebRequestResult::Success);
        EXPECT_FALSE(std::filesystem::exists(target));
        EXPECT_TRUE(noPartialDownloads());
    }
}

TEST_F(WebTest, AbortStopsAtOnceAndRemovesThePartialFile) {
    // The server sends half of each body and stalls. A small body is held in memory until it
    // settles; a larger one is written to its temporary file as it arrives.
    struct Case {
        std::size_t size;
        bool fileWhileRunning;
    };
    // The second size equals the in-memory limit, so the half that arrives stays below it and no
    // file exists yet. Of the 200000 bytes, 100000 arrive, which is enough to have been written
    // out.
    for (const Case& c : {Case{200000, true}, Case{FileDownloadHandler::IN_MEMORY_BYTES, false}}) {
        SCOPED_TRACE(c.size);
        const std::string name = "stalling-" + std::to_string(c.size) + ".bin";
        served.write(name, std::string(c.size, 's'));
        server.route("GET", "/" + name, Reply{.file = name, .fault = Fault::Stall});
        const auto target = device / "files" / name;
        auto request = WebRequest::get(server.url("/" + name));
        request->setDownloadHandler(std::make_unique<FileDownloadHandler>(target));
        int calls = 0;
        request->completed.addListener([&] { ++calls; });
        request->send();
        // The path is already fixed once the request is sent, even for the small body that has no
        // file there while it runs.
        const auto part = request->downloadHandlerAs<FileDownloadHandler>()->partFile();
        EXPECT_EQ(part.parent_path(), device / "partial") << "no URL path can name a temporary file";
        // Half the size is all the server will send before it stalls, so waiting for more would
        // only run into the time limit.
        ASSERT_TRUE(engine->runUntil([&] { return request->downloadedBytes() >= c.size / 2; }, 20.0));
        EXPECT_FALSE(request->isDone());
        EXPECT_EQ(std::filesystem::exists(part), c.fileWhileRunning);
        EXPECT_FALSE(std::filesystem::exists(target));

        // Abort settles the request inside the call: the listener has run and the temporary file
        // is gone before any further frame is stepped.
        request->abort();
        EXPECT_TRUE(request->isDone());
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(request->result(), WebRequestResult::ConnectionError);
        EXPECT_EQ(request->error(), "Request aborted");
        EXPECT_TRUE(noPartialDownloads());
        EXPECT_FALSE(std::filesystem::exists(target));
        // Three more frames give a late event of the stopped transfer the chance to call the
        // listener again or replace the error text.
        engine->step(3);
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(request->error(), "Request aborted");
    }
}

TEST_F(WebTest, DisposingARunningFileDownloadRemovesThePartialFile) {
    served.write("stalling.bin", std::string(200000, 's'));
    server.route("GET", "/stall", Reply{.file = "stalling.bin", .fault = Fault::Stall});
    const auto target = device / "files" / "disposed.bin";
    auto request = WebRequest::get(server.url("/stall"));
    request->setDownloadHandler(std::make_unique<FileDownloadHandler>(target));
    request->send();
    // Some bytes must have come in first, so that dispose meets a transfer that is really under
    // way.
    ASSERT_TRUE(engine->runUntil([&] { return request->downloadedBytes() > 0; }, 20.0));
    request->dispose();
    EXPECT_TRUE(noPartialDownloads());
    EXPECT_FALSE(std::filesystem::exists(target));
}

// An abort settles even a request that was never sent, and the send after it has no effect. No
// route is needed, as nothing may reach the server.
TEST_F(WebTest, AbortBeforeSendingEndsTheRequestAsAborted) {
    auto request = WebRequest::get(server.url("/never-sent"));
    request->abort();
    request->send();
    EXPECT_TRUE(request->isDone());
    EXPECT_EQ(request->error(), "Request aborted");
    engine->step(2);
    EXPECT_EQ(server.requestCount(), 0u);
}

}  // namespace
