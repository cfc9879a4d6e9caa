#pragma once

#include <memory>
#include <string>

#include "app/shared/TextController.h"
#include "app/state/QuonContainer.h"
#include "app/state/QuonVersionInfo.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/TextLabel.h"

// The info screen: the app's version lines and the client's info text.
class InfoController : public engine::ComponentOf<InfoController> {
public:
    std::shared_ptr<QuonVersionInfo> versionInfo;
    std::shared_ptr<QuonContainer> container;
    engine::Ref<engine::TextLabel> text;
    engine::Ref<engine::TextLabel> infoText;  // not used here
    engine::Ref<TextController> m_TextController;

    // The version lines as the screen shows them.
    static std::string VersionText(const QuonVersionInfo& info, const std::string& applicationVersion,
                                   const std::string& engineVersion);

protected:
    void start() override;
};
