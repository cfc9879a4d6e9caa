#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/settings/Settings.h"
#include "networkingtoolkit/ProjectApi.h"
#include "tools/sample-server/lib/SampleServer.h"

namespace apptest {

// The bundled sample server on a free port, set as the apps/projects service and the storage
// the app asks; its request lines go to log. Null, with the reason in error, when it cannot
// start.
inline std::unique_ptr<sampleserver::SampleServer> startSampleProjectServer(std::function<void(const std::string&)> log,
                                                                            std::string& error) {
    namespace NT = RerivavOveda::NetworkingToolkit;
    auto options = sampleserver::ServerOptions::bundledSample();
    options.log = std::move(log);
    auto server = std::make_unique<sampleserver::SampleServer>(options);
    if (!server->start(0, &error)) return nullptr;
    auto& settings = engine::Settings::shared();
    settings.setOverride(NT::Classes::ProjectApi::API_URL_SETTING, server->apiBaseUrl());
    settings.setOverride(NT::Classes::ProjectApi::STORAGE_BASE_SETTING, server->storageBaseUrl());
    return server;
}

}  // namespace apptest
