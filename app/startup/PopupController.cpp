/*
 * Drives two separate panels, a question and a progress bar, by setting their texts and buttons
 * first and activating the panel last. Showing one does not hide the other. Within a panel the
 * newest caller's listeners replace the earlier ones, so a click answers only the latest request.
 * Widgets that are not set are skipped.
 */
#include "app/startup/PopupController.h"

#include "engine/core/Log.h"

namespace RerivavOveda::NetworkingToolkit::Samples {

namespace {

void setActive(const engine::Ref<engine::GameObject>& object, bool active) {
    if (object) object->setActive(active);
}

// Replaces the button's run-time listeners with the one given.
void onClick(const engine::Ref<engine::Button>& button, std::function<void()> listener) {
    if (!button) return;
    // Without this removal a click would also answer the requests of earlier popups.
    button->onClick.removeAllListeners();
    button->onClick.addListener(std::move(listener));
}

}  // namespace

void PopupController::ShowStyledPopup(PopupStyle style, const std::string& text, Answer onConfirmCancel) {
    switch (style) {
        case PopupStyle::Confirm:
        case PopupStyle::ConfirmCancel: {
            if (m_ConfirmCancelText) m_ConfirmCancelText->setText(text);
            if (m_CancelButton) m_CancelButton->gameObject()->setActive(style == PopupStyle::ConfirmCancel);
            // The callback runs before the question panel is hidden. It may therefore open the
            // progress panel, which stays visible because only the question panel is switched off
            // afterwards.
            auto answer = [this, onConfirmCancel](bool confirmed) {
                if (onConfirmCancel) onConfirmCancel(confirmed);
                setActive(m_ConfirmCancelBackground, false);
            };
            onClick(m_ConfirmButton, [answer] { answer(true); });
            onClick(m_CancelButton, [answer] { answer(false); });
            setActive(m_ConfirmCancelBackground, true);
            break;
        }
        case PopupStyle::Progress:
        case PopupStyle::ProgressCancelable:
            // The image keeps its last fill, so a new run has to start from empty.
            if (m_ProgressImage) m_ProgressImage->setFillAmount(0.0f);
            if (m_CancelProgressButton) {
                m_CancelProgressButton->gameObject()->setActive(style == PopupStyle::ProgressCancelable);
            }
            // The progress panel can only answer false: cancelling reports that, then empties and
            // hides the panel.
            onClick(m_CancelProgressButton, [this, onConfirmCancel] {
                if (onConfirmCancel) onConfirmCancel(false);
                DiscardProgress();
            });
            if (m_ProgressText) m_ProgressText->setText(text);
            setActive(m_ProgressBackground, true);
            break;
        // Notification ends here: no panel changes and onConfirmCancel is not called.
        default:
            engine::Log::warning("Popupstyle not yet implemented", this);
            break;
    }
}

// A percentage of 45 gives a fill of 0.45; the value is not clamped here.
void PopupController::UpdateProgress(int percentage, const std::string& updatedProgressText) {
    // A float division: whole-number division would show 0 until the very end.
    if (m_ProgressImage) m_ProgressImage->setFillAmount(static_cast<float>(percentage) / 100.0f);
    if (m_ProgressText && !updatedProgressText.empty()) m_ProgressText->setText(updatedProgressText);
}

void PopupController::DiscardProgress() {
    if (m_ProgressImage) m_ProgressImage->setFillAmount(0.0f);
    setActive(m_ProgressBackground, false);
}

}  // namespace RerivavOveda::NetworkingToolkit::Samples
