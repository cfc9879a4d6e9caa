/*
 * Follows web requests through their whole life against the fixture server: building, sending,
 * completing, aborting and disposing. A request is sent at once but settles while the engine runs,
 * so tests step the engine until it is done and then compare both ends, the request's own view and
 * what the server recorded. The later tests cover ownership and timing: callbacks fire at most
 * once, a disposed request stays silent, and a request may outlive the code that sent it or the
 * engine itself.
 */
#include <gtest/gtest.h>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "tests/engine/web/WebTestFixture.h"

using engine::WebRequest;
using engine::WebRequestResult;
using testsupport::Reply;

namespace {

TEST_F(WebTest, GetHandsBackBodyStatusAndHeadersAndSendsItsOwnHeaders) {
    // Two routes share the path and differ in the query; the body "hallo" shows that the one with
    // the matching query answered.
    server.route("GET", "/greeting", "lang=nl", Reply{.body = "hallo", .headers = {{"X-Route-Version", "7"}}});
    server.route("GET", "/greeting", Reply{.body = "hello"});
    auto request = WebRequest::get(server.url("/greeting?lang=nl"));
    ASSERT_TRUE(request->setRequestHeader("Accept", "application/json"));
    ASSERT_TRUE(request->setRequestHeader("Cache-Control", "no-cache"));
    // Header names are compared without regard to case, so this overwrites the line above instead
    // of adding a second header.
    ASSERT_TRUE(request->setRequestHeader("cache-control", "max-age=0, no-cache, no-store")) << "replaces";
    request->send();
    EXPECT_FALSE(request->isDone()) << "completions arrive at the start of a frame";
    ASSERT_TRUE(finish(*request));

    EXPECT_EQ(request->result(), WebRequestResult::Success);
    EXPECT_EQ(request->error(), "");
    EXPECT_EQ(request->responseCode(), 200);
    EXPECT_EQ(request->text(), "hallo");
    EXPECT_EQ(request->responseHeader("x-route-version"), "7");
    // "hallo" is 5 bytes. Reply headers are found in any case, and a missing one gives an empty
    // string.
    EXPECT_EQ(request->responseHeader("CONTENT-LENGTH"), "5");
    EXPECT_EQ(request->responseHeader("X-Missing"), "");
    EXPECT_EQ(request->downloadedBytes(), 5u);
    EXPECT_FLOAT_EQ(request->progress(), 1.0f);

    const auto recorded = server.requests();
    ASSERT_EQ(recorded.size(), 1u);
    EXPECT_EQ(recorded[0].method, "GET");
    EXPECT_EQ(recorded[0].path, "/greeting");
    EXPECT_EQ(recorded[0].query, "lang=nl");
    EXPECT_EQ(recorded[0].header("Accept"), "application/json");
    EXPECT_EQ(recorded[0].header("Cache-Control"), "max-age=0, no-cache, no-store");
}

TEST_F(WebTest, HeadReportsTheLengthWithoutTheBody) {
    served.write("media/video.mp4", std::string(12345, 'v'));
    auto request = WebRequest::head(server.url("/media/video.mp4"));
    request->send();
    ASSERT_TRUE(finish(*request));
    EXPECT_EQ(request->result(), WebRequestResult::Success);
    // The header tells what a GET would deliver, while the byte count stays 0 because no body
    // follows.
    EXPECT_EQ(request->responseHeader("Content-Length"), "12345");
    EXPECT_EQ(request->downloadedBytes(), 0u);
    EXPECT_EQ(request->text(), "");
    EXPECT_EQ(server.requests().at(0).method, "HEAD");
}

TEST_F(WebTest, PutUploadsTheRawBytesAndCountsThem) {
    server.route("PUT", "/bucket/key.bin", Reply{.status = 200});
    // The length 10 is given explicitly because the literal starts with a zero byte, at which a
    // plain C string would end. With the filler the body is 300010 bytes.
    const std::string bytes = std::string("\0\x01\xff binary", 10) + std::string(300000, 'x');
    auto request = WebRequest::put(server.url("/bucket/key.bin"), bytes);
    ASSERT_TRUE(request->setRequestHeader("X-Amz-Content-SHA256", "abc"));
    request->send();
    ASSERT_TRUE(finish(*request));
    EXPECT_EQ(request->result(), WebRequestResult::Success);
    EXPECT_EQ(request->uploadedBytes(), bytes.size());
    const auto recorded = server.requests().at(0);
    EXPECT_EQ(recorded.method, "PUT");
    EXPECT_EQ(recorded.body, bytes);
    EXPECT_EQ(recorded.header("X-Amz-Content-SHA256"), "abc");
    // With this header a client holds a large body back until the server agrees; the upload has to
    // go without that pause.
    EXPECT_FALSE(recorded.hasHeader("Expect"));
}

TEST_F(WebTest, PostFormSendsUrlEncodedFieldsInOrder) {
    server.route("POST", "/v2/downloadhit", Reply{.body = "ok"});
    auto request = WebRequest::postForm(server.url("/v2/downloadhit?routeid=12"), {{"routeid", "12"}, {"note", "a b&c=d"}});
    request->send();
    ASSERT_TRUE(finish(*request));
    EXPECT_EQ(request->result(), WebRequestResult::Success);
    EXPECT_EQ(request->text(), "ok");
    const auto recorded = server.requests().at(0);
    EXPECT_EQ(recorded.method, "POST");
    // A space becomes %20, not a plus sign, and the & and = inside the value are escaped, so "a
    // b&c=d" cannot be read as an extra field.
    EXPECT_EQ(recorded.body, "routeid=12&note=a%20b%26c%3Dd");
    EXPECT_EQ(recorded.header("Content-Type"), "application/x-www-form-urlencoded");
}

TEST_F(WebTest, RefusedHeadersAreNotSentAndSayWhy) {
    server.route("GET", "/h", Reply{});
    auto request = WebRequest::get(server.url("/h"));
    struct Case {
        std::string name, value;
    };
    // Refused are headers that describe the transfer itself, in any case, names that are empty or
    // contain a space, and values with a line break, which would start a new header line. A
    // refused header is not stored either.
    for (const Case& c : {Case{"Host", "example.org"}, Case{"content-length", "5"}, Case{"Transfer-Encoding", "chunked"},
                          Case{"Connection", "close"}, Case{"Bad Name", "x"}, Case{"", "x"},
                          Case{"X-Injected", "a\r\nHost: evil"}}) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_FALSE(request->setRequestHeader(c.name, c.value, &error));
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(request->requestHeader(c.name), "");
    }
    // What request signing sets is accepted.
    for (const char* name : {"Authorization", "X-Amz-Date", "content-type", "X-Amz-Content-SHA256"})
        EXPECT_TRUE(request->setRequestHeader(name, "v")) << name;
    request->send();
    std::string error;
    EXPECT_FALSE(request->setRequestHeader("X-Late", "1", &error)) << "once sent";
    EXPECT_FALSE(error.empty());
    ASSERT_TRUE(finish(*request));
    const auto recorded = server.requests().at(0);
    // The host still comes from the URL, so the refused "example.org" left no trace.
    EXPECT_EQ(recorded.header("Host"), "127.0.0.1:" + std::to_string(server.port()));
    EXPECT_FALSE(recorded.hasHeader("X-Injected"));
    EXPECT_EQ(recorded.header("Authorization"), "v");
}

// An empty component, needed because a routine is started on one.
struct Host : engine::ComponentOf<Host> {};

// The URL is taken by value so the coroutine keeps its own copy while suspended. The other
// parameters are references, so the caller's variables must outlive the routine. The flag is set
// last: once it is true, text and status are filled in.
engine::Routine fetchInRoutine(std::string url, std::string& text, int& status, bool& finished) {
    auto request = WebRequest::get(std::move(url));
    co_await request->send();
    text = request->text();
    status = static_cast<int>(request->responseCode());
    finished = true;
}

TEST_F(WebTest, ARoutineAwaitsTheRequest) {
    server.route("GET", "/slow", Reply{.body = "late", .delay = std::chrono::milliseconds(100)});
    auto* host = engine->createGameObject("host")->addComponent<Host>();
    std::string text;
    int status = 0;
    bool finished = false;
    host->startRoutine(fetchInRoutine(server.url("/slow"), text, status, finished));
    // The reply takes 100 ms, so the routine cannot be past its co_await yet.
    EXPECT_FALSE(finished);
    ASSERT_TRUE(engine->runUntil([&] { return finished; }, 20.0));
    EXPECT_EQ(text, "late");
    EXPECT_EQ(status, 200);
}

TEST_F(WebTest, CompletedFiresOnceAtTheStartOfAFrame) {
    server.route("GET", "/a", Reply{.body = "a"});
    auto request = WebRequest::get(server.url("/a"));
    int calls = 0;
    std::uint64_t frame = 0;
    request->completed.addListener([&] {
        ++calls;
        frame = engine->time().frameCount;
    });
    request->send();
    ASSERT_TRUE(finish(*request));
    engine->step(3);
    EXPECT_EQ(calls, 1);
    // The listener ran in the very frame in which the wait above ended, so after three steps the
    // counter is exactly 3 further.
    EXPECT_EQ(frame, engine->time().frameCount - 3);
    request->send();
    request->abort();
    engine->step();
    EXPECT_EQ(calls, 1) << "a done request neither restarts nor aborts";
    EXPECT_EQ(request->result(), WebRequestResult::Success);
}

TEST_F(WebTest, ADisposedRequestNeverCallsBack) {
    server.route("GET", "/later", Reply{.body = "x", .delay = std::chrono::milliseconds(150)});
    auto request = WebRequest::get(server.url("/later"));
    int calls = 0;
    request->completed.addListener([&] { ++calls; });
    request->send();
    // One frame lets the transfer get going, so the disposal hits a running request.
    engine->step();
    request->dispose();
    EXPECT_TRUE(request->isDisposed());
    ASSERT_TRUE(server.waitForRequests(1, std::chrono::seconds(10)));
    // The condition is never true, so the engine runs for the full 0.4 s, well beyond the 150 ms
    // after which the reply is due.
    engine->runUntil([] { return false; }, 0.4);
    EXPECT_EQ(calls, 0);
    // Disposing is not completing: the request stays in progress for good, so a loop waiting for
    // isDone would not end.
    EXPECT_FALSE(request->isDone());
    EXPECT_EQ(request->result(), WebRequestResult::InProgress);
}

TEST_F(WebTest, ADisposalFromAnotherCompletionInTheSameFrameIsHonoured) {
    server.route("GET", "/one", Reply{.body = "1"});
    server.route("GET", "/two", Reply{.body = "2"});
    auto first = WebRequest::get(server.url("/one"));
    auto second = WebRequest::get(server.url("/two"));
    int secondCalls = 0;
    // Whichever completes first disposes the other; the other must stay silent.
    first->completed.addListener([&] { second->dispose(); });
    second->completed.addListener([&] {
        ++secondCalls;
        first->dispose();
    });
    first->send();
    second->send();
    ASSERT_TRUE(engine->runUntil([&] { return first->isDone() || second->isDone(); }, 20.0));
    engine->step(5);
    // Exactly one may be done, even if both replies are ready in the same frame: the first
    // listener's dispose must stop a completion that is already due. Either order is accepted.
    EXPECT_NE(first->isDone(), second->isDone());
    EXPECT_EQ(secondCalls, second->isDone() ? 1 : 0);
}

TEST_F(WebTest, ASentRequestNobodyHoldsStillCompletes) {
    server.route("POST", "/v2/downloadhit", Reply{.body = "ok"});
    // The only pointer here is gone at the end of the statement, so sending must itself keep the
    // request alive until it is finished.
    WebRequest::postForm(server.url("/v2/downloadhit"), {{"routeid", "3"}})->send();
    ASSERT_TRUE(engine->runUntil([&] { return server.requestCount() == 1; }, 20.0));
    engine->step(2);
    EXPECT_EQ(server.requests().at(0).body, "routeid=3");
}

TEST_F(WebTest, RequestsOutlivingTheirEngineStaySilent) {
    server.route("GET", "/never", Reply{.body = "x", .delay = std::chrono::milliseconds(200)});
    auto request = WebRequest::get(server.url("/never"));
    int calls = 0;
    request->completed.addListener([&] { ++calls; });
    request->send();
    engine->step();
    // Ends the engine with the transfer still pending. The request object survives through the
    // test's own pointer, and abort and dispose must then work without calling the listener.
    engine.reset();
    EXPECT_FALSE(request->isDone());
    request->abort();
    request->dispose();
    EXPECT_EQ(calls, 0);
}

TEST_F(WebTest, WithoutAnEngineTheRequestFailsAtOnce) {
    engine.reset();
    auto request = WebRequest::get(server.url("/x"));
    // With no engine there is no later frame to complete in, so send settles the request before it
    // returns.
    request->send();
    EXPECT_TRUE(request->isDone());
    EXPECT_EQ(request->result(), WebRequestResult::ConnectionError);
}

}  // namespace

namespace {

TEST_F(WebTest, TransfersAlsoMoveOnWhenTheLoopNeverWaits) {
    // With a fixed clock each step counts as 1/60 s however little real time it takes, so the loop
    // does not pause between frames and transfers must progress without such waits.
    engine->useFixedClock(1.0 / 60.0);
    served.write("data.json", std::string(200000, 'j'));
    auto request = WebRequest::get(server.url("/data.json"));
    request->send();
    // The limit is in real time because simulated time runs ahead: 20 simulated seconds are only
    // 1200 steps and may pass before the data arrives. If the limit ends the loop, the result
    // check below fails.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    ASSERT_TRUE(engine->stepUntil([&] { return request->isDone() || std::chrono::steady_clock::now() > until; }));
    EXPECT_EQ(request->result(), WebRequestResult::Success);
    EXPECT_EQ(request->text().size(), 200000u);
}

}  // namespace
