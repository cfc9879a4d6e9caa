#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace RerivavOveda::NetworkingToolkit::Samples {

class ApplicationController;
class PopupController;
class SceneController;

// The start-up screen: shows the splash scene, asks about the download size, shows the
// download's progress, and opens the initial project's scene once the start-up succeeded.
class SplashController : public engine::ComponentOf<SplashController> {
public:
    static constexpr const char* LOG_TAG = "[SplashController]";

    engine::Ref<PopupController> m_PopupController;
    engine::Ref<ApplicationController> m_ApplicationController;
    engine::Ref<SceneController> m_SceneController;
    std::string m_DownloadSizeTemplate;      // {0}: megabytes
    std::string m_DownloadProgressTemplate;  // {0}: percent
    std::string m_DownloadErrorTemplate;     // not shown
    std::string m_IntialProjectScene;
    std::string m_SplashScene;  // may be empty
    bool m_Initialised = false;

    // The template with "{0}" replaced by the value; other braces are left as they are.
    static std::string Fill(const std::string& textTemplate, const std::string& value);

protected:
    void start() override;

private:
    void onSizeDetermined(std::int64_t bytes, std::function<void(bool)> callback);
    void onProgress(int percent);
    void onCompleted(bool success);
    engine::Routine openInitialProject();
    void log(std::string_view message) const;
};

}  // namespace RerivavOveda::NetworkingToolkit::Samples
