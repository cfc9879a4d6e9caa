#pragma once

#include <gtest/gtest.h>
#include <httplib.h>

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/route/providers/AbstractRouteProvider.h"
#include "engine/json/JsonUtility.h"
#include "tools/sample-server/lib/SampleServer.h"

namespace samplesrvtest {

inline constexpr std::string_view TOKEN = AbstractRouteProvider::ACCESS_TOKEN_DEFAULT;
inline constexpr std::string_view API_TOKEN = "3b7f1d9a5c2e8b4f6a0d3c7e9b1f5a28";
inline constexpr int APP_ID = 12;
inline constexpr std::string_view BUNDLE_ID = "com.havenstad.citywalks";
inline constexpr std::string_view DEMO_EMAIL = "demo@havenstad.example";
inline constexpr std::string_view DEMO_PASSWORD = "Haven&Kade=2027";

// Any standard query encoding the server decodes; the client builds its own.
inline std::string encode(std::string_view value) { return httplib::detail::encode_query_param(std::string(value)); }

inline sampleserver::ServerOptions sampleOptions() { return sampleserver::ServerOptions::bundledSample(); }

// One sample server for the test binary, on a free port, its request log captured.
class SampleServerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        auto options = sampleOptions();
        options.log = [](const std::string& line) {
            std::lock_guard lock(logMutex());
            logLines().push_back(line);
        };
        server() = std::make_unique<sampleserver::SampleServer>(std::move(options));
        std::string error;
        ASSERT_TRUE(server()->start(0, &error)) << error;
    }
    static void TearDownTestSuite() { server().reset(); }

    static std::unique_ptr<sampleserver::SampleServer>& server() {
        static std::unique_ptr<sampleserver::SampleServer> instance;
        return instance;
    }
    static std::mutex& logMutex() {
        static std::mutex mutex;
        return mutex;
    }
    static std::vector<std::string>& logLines() {
        static std::vector<std::string> lines;
        return lines;
    }

    // A GET of a URL below 127.0.0.1:PORT (a path with its query, or a full URL of this
    // server), sent exactly as given.
    static httplib::Result get(const std::string& url) {
        httplib::Client client("127.0.0.1", server()->port());
        client.set_url_encode(false);
        return client.Get(pathOf(url).c_str());
    }
    static std::string pathOf(const std::string& url) {
        const std::string origin = "http://127.0.0.1:" + std::to_string(server()->port());
        return url.rfind(origin, 0) == 0 ? url.substr(origin.size()) : url;
    }
    // A request format of the route provider, filled as the client fills it.
    template <class... Args>
    static std::string route(std::string_view format, const Args&... values) {
        return "/v2/" + AbstractRouteProvider::formatRequest(format, values...);
    }

    // The body of a 200 reply read as a record; fails the test otherwise.
    template <class T>
    static T fetch(const std::string& url) {
        auto res = get(url);
        EXPECT_TRUE(res) << url;
        if (!res) return T{};
        EXPECT_EQ(res->status, 200) << url << ": " << res->body;
        auto record = engine::JsonUtility::FromJson<T>(res->body);
        EXPECT_TRUE(record) << url;
        return record ? *record : T{};
    }

    static std::string loginUrl(std::string_view email, std::string_view password, int appId = APP_ID) {
        return route(AbstractRouteProvider::API_LOGIN, encode(email), encode(password), appId, TOKEN);
    }
    static std::string registerUrl(std::string_view email, std::string_view password, std::string_view confirmation,
                                   bool social) {
        return route(AbstractRouteProvider::API_REGISTER, encode(email), encode(password), encode(confirmation), "",
                     APP_ID, TOKEN, social ? "true" : "false");
    }
};

}  // namespace samplesrvtest
