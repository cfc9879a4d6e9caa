// Connections: capped per host and in total, reused, and the requests beyond the caps
// served in the order they were sent.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <set>
#include <string>
#include <vector>

#include "engine/settings/Settings.h"
#include "engine/web/WebRequestManager.h"
#include "tests/engine/web/WebTestFixture.h"

namespace {

using namespace std::chrono_literals;
using engine::WebRequest;
using engine::WebRequestResult;
using testsupport::Reply;

class WebConnectionsTest : public WebTest {
protected:
    void TearDown() override {
        WebTest::TearDown();
        engine::Settings::shared().clear();
    }
    // Sends n slow requests at once and waits for all of them.
    std::vector<std::shared_ptr<WebRequest>> sendSlow(int n) {
        std::vector<std::shared_ptr<WebRequest>> requests;
        for (int i = 0; i < n; ++i) {
            const std::string path = "/slow/" + std::to_string(i);
            server.route("GET", path, Reply{.body = "reply " + std::to_string(i), .delay = 40ms});
            requests.push_back(WebRequest::get(server.url(path)));
            requests.back()->send();
        }
        EXPECT_TRUE(finishAll(requests));
        return requests;
    }
    bool finishAll(const std::vector<std::shared_ptr<WebRequest>>& requests) {
        return engine->runUntil(
            [&] { return std::all_of(requests.begin(), requests.end(), [](const auto& r) { return r->isDone(); }); }, 30.0);
    }
    std::set<int> connections() const {
        std::set<int> ports;
        for (const auto& r : server.requests()) ports.insert(r.remotePort);
        return ports;
    }
};

TEST_F(WebConnectionsTest, AtMostEightConnectionsToAHostAreOpenedAndReused) {
    const auto requests = sendSlow(40);
    for (std::size_t i = 0; i < requests.size(); ++i) {
        EXPECT_EQ(requests[i]->result(), WebRequestResult::Success) << i;
        EXPECT_EQ(requests[i]->text(), "reply " + std::to_string(i));
    }
    EXPECT_EQ(engine::WebRequestManager::of(*engine).hostConnectionCap(), 8);
    EXPECT_LE(server.mostAtOnce(), 8u);
    // Reused: the test server closes a connection after five requests, so 8 is the least.
    EXPECT_LE(connections().size(), 12u) << "connections are kept open and reused";

}

TEST_F(WebConnectionsTest, TheCapsAreSettingsAndWaitingRequestsKeepTheirOrder) {
    engine::Settings::shared().setOverride("web.max_host_connections", "1");
    engine::Settings::shared().setOverride("web.max_total_connections", "3");
    const auto requests = sendSlow(10);
    for (const auto& r : requests) EXPECT_EQ(r->result(), WebRequestResult::Success);
    EXPECT_EQ(engine::WebRequestManager::of(*engine).totalConnectionCap(), 3);
    EXPECT_EQ(server.mostAtOnce(), 1u);
    EXPECT_LE(connections().size(), 3u);
    // One at a time: the server sees them exactly in the order they were sent.
    const auto seen = server.requests();
    ASSERT_EQ(seen.size(), 10u);
    for (std::size_t i = 0; i < seen.size(); ++i) EXPECT_EQ(seen[i].path, "/slow/" + std::to_string(i));
}

}  // namespace

TEST_F(WebConnectionsTest, AWaitingRequestTakesAFreedConnectionWithoutWaitingForTheNextFrame) {
    engine::Settings::shared().setOverride("web.max_host_connections", "1");
    // Frames of 200 ms: eight quick requests one after the other fit in one or two of them
    // only when each ended transfer makes room for the next between frames.
    engine->time().targetFrameRate = 5;
    std::vector<std::shared_ptr<WebRequest>> requests;
    for (int i = 0; i < 8; ++i) {
        server.route("GET", "/quick/" + std::to_string(i), Reply{.body = "q"});
        requests.push_back(WebRequest::get(server.url("/quick/" + std::to_string(i))));
        requests.back()->send();
    }
    const auto first = engine->time().frameCount;
    ASSERT_TRUE(finishAll(requests));
    EXPECT_LE(engine->time().frameCount - first, 4u);
    for (const auto& r : requests) EXPECT_EQ(r->result(), WebRequestResult::Success);
}
