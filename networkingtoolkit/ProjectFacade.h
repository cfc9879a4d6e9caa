#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "networkingcore/DownloadManager.h"
#include "networkingtoolkit/OfflineProjectProvider.h"
#include "networkingtoolkit/OnlineProjectProvider.h"

namespace RerivavOveda::NetworkingToolkit::Providers {

// Picks the project provider from the device's reachability: the online one while any
// network is reachable, the offline one while none is; chosen when created and again every
// frame. Lives on the same object as the download manager all provider jobs use. The
// class-wide current provider and download manager belong to the engine the facade runs in
// (one app run), so a second run in the same process starts clean.
class ProjectFacade : public engine::ComponentOf<ProjectFacade> {
public:
    // Set in the scene.
    engine::Ref<OnlineProjectProvider> m_OnlineProvider;
    engine::Ref<OfflineProjectProvider> m_OfflineProvider;

    // The provider in use in the current engine; null before a facade was created there or
    // once it is gone.
    static ProjectProvider* Instance();
    // The download manager of the current engine's facade; null when there is none.
    static NetworkingCore::DownloadManagement::DownloadManager* DownloadManager();

protected:
    void awake() override;
    void update() override;

private:
    void select(bool reachable);
};

}  // namespace RerivavOveda::NetworkingToolkit::Providers
