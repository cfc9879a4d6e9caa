#pragma once

#include <memory>
#include <string>

#include "app/route/records/AppHolder.h"
#include "app/route/records/QuonApp.h"
#include "tests/app/route/OnlineProviderFixture.h"
#include "tools/sample-server/lib/SampleServer.h"

// The online provider against the sample route server and its Havenstad app.
class SampleServerProviderFixture : public OnlineProviderFixture {
protected:
    void SetUp() override {
        auto options = sampleserver::ServerOptions::bundledSample();
        options.accessToken = TOKEN;
        options.log = [this](const std::string& line) { serverLog(line); };
        adjust(options);
        server = std::make_unique<sampleserver::SampleServer>(options);
        std::string error;
        ASSERT_TRUE(server->start(0, &error)) << error;
        OnlineProviderFixture::SetUp();
        useBaseUrl(server->routeBaseUrl());
    }
    void TearDown() override {
        OnlineProviderFixture::TearDown();
        server->stop();
    }

    // A test's own changes to the server, before it starts.
    virtual void adjust(sampleserver::ServerOptions&) {}
    // Each line of the server's request log, on the server's threads.
    virtual void serverLog(const std::string&) {}

    // The app as the start-up has it after the app lookup; an empty record (id 0) when the
    // lookup failed.
    QuonApp loadApp() {
        std::shared_ptr<AppHolder> holder;
        EXPECT_TRUE(run(provider->getApp("com.havenstad.citywalks", [&](bool, std::shared_ptr<AppHolder> h) { holder = h; })));
        if (!holder) return {};
        QuonApp app = holder->app;
        app.optional_features = holder->optional_features;
        app.app_languages = holder->app_languages;
        app.tutorials = holder->tutorials;
        return app;
    }

    std::unique_ptr<sampleserver::SampleServer> server;
};
