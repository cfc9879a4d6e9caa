/*
 * Builds the popup canvas with its dialogs and hands each dialog, with the controls that need an
 * answer, to the PopupController that is returned. The dialogs start inactive below one shared
 * parent. The progress variable goes both to the controller and to the bar's fill setter, so the
 * two read one value. Only the message dialog is closed by a listener bound here; the other
 * buttons are passed to the controller unbound.
 */
#include "app/scenes/PopupLayer.h"

#include "app/scenes/UiElements.h"

#include <string>

#include "app/shared/BlockingOverlayController.h"
#include "app/shared/ImageFillSetter.h"
#include "app/shared/PopupController.h"
#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextLabel.h"

namespace {

// Calls through these function pointers get no default arguments, so each parameter must be
// written out: the message labels pass {} as their text, where a direct call to UiElements::label
// could leave it out.
constexpr auto element = &UiElements::element;
constexpr auto stretched = &UiElements::stretched;
constexpr auto label = &UiElements::label;
constexpr auto button = &UiElements::button;

// Makes an empty dialog that callers fill afterwards. It is already inactive then, so the children
// added to it stay hidden until the dialog itself is activated.
engine::GameObject* dialog(engine::Engine& engine, std::string_view name, engine::GameObject* overlays) {
    engine::GameObject* go = stretched(engine, name, overlays);
    go->addComponent<engine::Image>()->setColor({0.0f, 0.0f, 0.0f, 0.6f});  // dims what is below
    go->setActive(false);
    return go;
}

}  // namespace

PopupController* PopupLayer::build(engine::Engine& engine, std::shared_ptr<Generics::Variables::FloatVariable> progress) {
    engine::GameObject* canvasObject = element(engine, CANVAS, nullptr);
    auto* canvas = canvasObject->addComponent<engine::Canvas>();
    canvas->setSortingOrder(1000);  // above every screen
    engine::GameObject* overlays = stretched(engine, OVERLAYS, canvasObject);
    overlays->addComponent<BlockingOverlayController>();

    auto* popups = canvasObject->addComponent<PopupController>();
    popups->DownloadProgress = progress;

    engine::GameObject* progressDialog = dialog(engine, PROGRESS_DIALOG, overlays);
    label(engine, "Title", progressDialog, "Bezig met downloaden");
    auto* bar = element(engine, "ProgressBar", progressDialog)->addComponent<engine::Image>();
    auto* fill = progressDialog->addComponent<Generics::Variables::ImageFillSetter>();
    // Makes the setter read the shared variable instead of a constant. With Min 0 and Max 1, a
    // progress of 0.25 means a quarter of the bar.
    fill->Variable.UseConstant = false;
    fill->Variable.Variable = progress;
    fill->Min = 0.0f;
    fill->Max = 1.0f;
    fill->Image = bar;
    popups->DownloadProgressDialog = progressDialog;
    popups->abortButton = button(engine, "AbortButton", progressDialog, "Annuleren");

    engine::GameObject* busy = dialog(engine, BUSY_DIALOG, overlays);
    element(engine, "Spinner", busy)->addComponent<engine::Image>();
    popups->IndeterminateDialog = busy;

    engine::GameObject* message = dialog(engine, MESSAGE_DIALOG, overlays);
    label(engine, "Message", message, {});
    engine::Button* dismiss = button(engine, "Button", message, "OK");
    // The listener holds a Ref and tests it, so a tap after the dialog is gone does nothing.
    engine::Ref<engine::GameObject> messageRef(message);
    dismiss->onClick.addPersistentListener([messageRef] {
        if (messageRef) messageRef->setActive(false);
    });
    popups->DismissableDialog = message;

    engine::GameObject* question = dialog(engine, QUESTION_DIALOG, overlays);
    label(engine, "Message", question, {});
    popups->confirmButton = button(engine, "ConfirmButton", question, "Ja");
    popups->cancelButton = button(engine, "CancelButton", question, "Nee");
    popups->ConfirmCancelDialog = question;

    engine::GameObject* input = dialog(engine, INPUT_DIALOG, overlays);
    engine::InputField* field = UiElements::inputField(engine, "UserInputTextField", input);
    popups->UserInputTextField = field;
    popups->UserInputConfirmButton = button(engine, "SubmitButton", input, "OK");
    popups->UserInputDismissButton = button(engine, "DismissButton", input, "Annuleren");
    popups->UserInputDialog = input;
    return popups;
}
