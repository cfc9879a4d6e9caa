#pragma once

#include <memory>
#include <string_view>

#include "app/shared/FloatVariable.h"

namespace engine {
class Engine;
class GameObject;
}  // namespace engine

class PopupController;

// The editor content of the popups in the root scene: an overlay canvas holding the overlay
// parent (watched by a BlockingOverlayController) with the five dialogs below it, all
// hidden, and the PopupController wired to them. The message dialog's button hides its
// dialog through a bound listener, as a scene file would bind it.
class PopupLayer {
public:
    static constexpr std::string_view CANVAS = "PopupCanvas";
    static constexpr std::string_view OVERLAYS = "Overlays";
    static constexpr std::string_view PROGRESS_DIALOG = "DownloadProgressDialog";
    static constexpr std::string_view BUSY_DIALOG = "IndeterminateDialog";
    static constexpr std::string_view MESSAGE_DIALOG = "DismissableDialog";
    static constexpr std::string_view QUESTION_DIALOG = "ConfirmCancelDialog";
    static constexpr std::string_view INPUT_DIALOG = "UserInputDialog";

    // Builds the layer at the root of the scene being built; the progress dialog shows
    // progress (0..1).
    static PopupController* build(engine::Engine& engine, std::shared_ptr<Generics::Variables::FloatVariable> progress);
};
