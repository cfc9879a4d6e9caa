#pragma once

#include <functional>
#include <string>

#include "app/startup/PopupStyle.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextLabel.h"

namespace RerivavOveda::NetworkingToolkit::Samples {

// The start-up's own small popup: a question with confirm (and cancel), or a progress
// panel whose image fill shows the percentage. Not the app's main popup service.
class PopupController : public engine::ComponentOf<PopupController> {
public:
    using Answer = std::function<void(bool)>;

    engine::Ref<engine::GameObject> m_ConfirmCancelBackground;
    engine::Ref<engine::Button> m_ConfirmButton;
    engine::Ref<engine::Button> m_CancelButton;
    engine::Ref<engine::TextLabel> m_ConfirmCancelText;
    engine::Ref<engine::GameObject> m_ProgressBackground;
    engine::Ref<engine::Button> m_CancelProgressButton;
    engine::Ref<engine::Image> m_ProgressImage;
    engine::Ref<engine::TextLabel> m_ProgressText;

    void ShowStyledPopup(PopupStyle style, const std::string& text, Answer onConfirmCancel);
    // The fill is percentage / 100; the text changes only when a new one is given.
    void UpdateProgress(int percentage, const std::string& updatedProgressText);
    void DiscardProgress();
};

}  // namespace RerivavOveda::NetworkingToolkit::Samples
