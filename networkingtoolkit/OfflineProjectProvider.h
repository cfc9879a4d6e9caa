#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "networkingtoolkit/ProjectProvider.h"

namespace RerivavOveda::NetworkingToolkit::Providers {

// Answers from what an earlier online run stored — replies in the preference store, the
// build manifest file "Android" — and falls back to the slipstream copy among the read-only
// assets. It cannot download. A stored copy that does not read as its record counts as
// absent, so the slipstream copy is tried next.
class OfflineProjectProvider : public engine::ComponentOf<OfflineProjectProvider, ProjectProvider> {
public:
    static constexpr const char* m_SlipstreamPrefix = "slipstream";
    static constexpr const char* SLIPSTREAM_APP_FILE = "ApplicationSlipstream.json";

    engine::Routine GetAppForIdentifier(const ApplicationServerConfig& config, AppCallback onResult) override;
    engine::Routine GetProjectsForApp(const ApplicationServerConfig& config, std::shared_ptr<App> app,
                                      ProjectsCallback onResult) override;
    engine::Routine GetManifest(const ApplicationServerConfig& config, std::shared_ptr<App> app,
                                ManifestCallback onResult) override;
    // Throws InternetRequiredException.
    engine::Routine DownloadProjects(std::vector<Project> projects, BytesNeededCallback bytesNeeded,
                                     ProgressCallback progress, ResultCallback onResult,
                                     std::vector<JobPtr> additionalJobs) override;

private:
    // The slipstream app record at the path below the read-only assets; nothing when it is
    // missing or does not read. *result lives in the awaiting routine.
    engine::Routine readSlipstreamApp(std::filesystem::path relative, std::optional<App>* result);
    // The read-only asset as the platform's requests take it: a path on Android, else a file URL.
    std::string readOnlyAssetUrl(const std::filesystem::path& relative) const;
};

}  // namespace RerivavOveda::NetworkingToolkit::Providers
