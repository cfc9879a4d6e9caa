#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "networkingtoolkit/App.h"
#include "networkingtoolkit/ApplicationServerConfig.h"
#include "networkingtoolkit/BuildManifest.h"

namespace RerivavOveda::NetworkingToolkit::Managers {

// The project start-up: the app record, its projects and the build manifest, each step on
// the provider current when it starts, then the projects' dependencies; and the download of
// the projects that are missing. Its routines run on itself.
class NetworkingManager : public engine::ComponentOf<NetworkingManager> {
public:
    using App = JSONObjects::App;
    using ConfirmCallback = std::function<void(bool confirmed)>;
    using RequiresConfirmation = std::function<void(std::int64_t bytes, ConfirmCallback confirm)>;
    using ProgressCallback = std::function<void(int percent)>;
    using InitialisedCallback = std::function<void(bool success, std::shared_ptr<App> app)>;
    using CachedCallback = std::function<void(bool success, bool aborted)>;

    static constexpr const char* LOG_TAG = "[NetworkingManager]";

    std::shared_ptr<Classes::ApplicationServerConfig> m_ApplicationConfiguration;
    std::shared_ptr<App> m_LoadedApplication;
    std::shared_ptr<Classes::BuildManifest> m_LoadedManifest;
    InitialisedCallback m_OnInitialisedCallback;
    ProgressCallback m_OnProgressCallback;  // kept, not used by the sequence
    RequiresConfirmation m_RequiresConfirmation;

    // Stores the arguments and starts the sequence.
    void Initialize(std::shared_ptr<Classes::ApplicationServerConfig> config, RequiresConfirmation requiresConfirmation,
                    ProgressCallback onProgress, InitialisedCallback onResult);
    // Downloads the loaded app's missing projects (only those of the theme when the
    // delimiter is not empty); (true, false) when none is missing, (false, false) offline or
    // without a loaded app.
    void CacheMissingProjects(RequiresConfirmation requiresConfirmation, ProgressCallback onProgress,
                              CachedCallback onResult, std::string themeDelimiter);

private:
    engine::Routine initialise(std::shared_ptr<Classes::ApplicationServerConfig> config);
    engine::Routine cacheMissing(ProgressCallback onProgress, CachedCallback onResult, std::string themeDelimiter);
    void log(std::string_view message) const;
    void logError(std::string_view message) const;
};

}  // namespace RerivavOveda::NetworkingToolkit::Managers
