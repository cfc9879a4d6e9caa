#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "app/shared/GameEvent.h"
#include "app/startup/ApplicationController.h"
#include "app/state/QuonContainer.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Image.h"
#include "networkingtoolkit/Project.h"

// The print-media scanner's button on the main screen: shown when the app has the
// "scanner" feature; a tap downloads the scanner project when it is not on the device
// (online only, with the progress popup), loads it, starts the marker SDK and opens the
// project's scene, which is named after the app's bundle identifier.
//
// The progress popup's abort only closes the popup: the download goes on and the project
// is kept, but it is neither loaded nor opened.
class ImagetargetsEnabler : public engine::ComponentOf<ImagetargetsEnabler> {
public:
    static constexpr const char* LOG_TAG = "[ImagetargetsEnabler] ";
    static constexpr const char* DOWNLOAD_FAILED = "Something went wrong downloading";
    static constexpr const char* NO_INTERNET = "You need an internet connection to download print media";
    static constexpr const char* LOAD_FAILED = "Something went wrong loading print media";

    std::shared_ptr<QuonContainer> container;
    engine::Ref<engine::GameObject> retailersButton;
    std::shared_ptr<Generics::Events::GameEvent> m_OnPushEvent;
    engine::Ref<engine::Image> m_Image;
    engine::Ref<RerivavOveda::NetworkingToolkit::Samples::ApplicationController> m_Controller;

    void OnLoadScanner();
    void OnBytesReceived(std::int64_t bytes, std::function<void(bool)> callback);

    // What the last tap is doing.
    enum class Stage { Idle, Downloading, Loading, Opened, Failed, Aborted };
    Stage stage() const { return stage_; }

protected:
    void onEnable() override;
    void onDisable() override;

private:
    using Project = RerivavOveda::NetworkingToolkit::JSONObjects::Project;

    void load(Project project);
    void fail(const char* message, const char* button, const std::string& reason);
    void progress(int percent);

    Stage stage_ = Stage::Idle;
    // Each tap's attempt; an abort or a later tap leaves an older attempt's results unused.
    std::uint64_t attempt_ = 0;
};
