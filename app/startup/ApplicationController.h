#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "app/startup/BoolEvent.h"
#include "app/startup/ConfirmBytesEvent.h"
#include "app/startup/IntEvent.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "networkingtoolkit/App.h"
#include "networkingtoolkit/ApplicationServerConfig.h"
#include "networkingtoolkit/NetworkingManager.h"

namespace RerivavOveda::NetworkingToolkit::Samples {

class SceneController;

// Runs the project start-up when it starts and publishes its outcome through three events:
// the download size to confirm, the download progress, and the end (success or not).
class ApplicationController : public engine::ComponentOf<ApplicationController> {
public:
    static constexpr const char* LOG_TAG = "[ApplicationController]";

    engine::Ref<Managers::NetworkingManager> m_NetworkManager;
    std::shared_ptr<Classes::ApplicationServerConfig> m_ApplicationConfig;
    engine::Ref<SceneController> m_SceneController;
    // Set once the start-up succeeded; read by other parts for the run.
    std::shared_ptr<JSONObjects::App> m_LoadedApplication;
    bool m_UserVerifiesDownloadSize = true;
    bool m_CacheProjects = true;
    // When not empty, only projects of this template are downloaded at start.
    std::string m_CacheThemeDelimiter;
    // Raised only as shared objects so listeners bound by the scene stay with them.
    std::shared_ptr<ConfirmBytesEvent> m_OnDownloadSizeDetermined = std::make_shared<ConfirmBytesEvent>();
    std::shared_ptr<IntEvent> m_OnDownloadProgressUpdated = std::make_shared<IntEvent>();
    std::shared_ptr<BoolEvent> m_OnInitialisationCompleted = std::make_shared<BoolEvent>();
    // Editor development options; without effect on a device or here.
    bool m_ClearCacheInEditor = false;
    bool m_UseLocalScenesInEditor = false;

protected:
    void start() override;

private:
    void OnInitialised(bool success, std::shared_ptr<JSONObjects::App> app);
    void OnBytesReceived(std::int64_t bytes, std::function<void(bool)> confirm);
    void log(std::string_view message) const;
};

}  // namespace RerivavOveda::NetworkingToolkit::Samples
