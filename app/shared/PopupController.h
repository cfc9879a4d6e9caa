#pragma once

#include <functional>
#include <memory>
#include <string>

#include "app/shared/BoolResponseEvent.h"
#include "app/shared/FloatVariable.h"
#include "app/shared/PopupType.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"

// The app's one modal-dialog service: a progress dialog, a busy indicator, a message with
// one button, a confirm/cancel question and a one-line input. One instance lives in the
// root scene; every operation is static and acts on it. It can also run a caller's
// routine while a dialog is up and close the dialog when the routine ends.
//
// Without an instance every operation logs and shows nothing. A type an operation does not
// show logs and changes nothing a user could see (no overlay notification either); an
// awaited routine of such a type still runs and its callback still comes.
class PopupController : public engine::ComponentOf<PopupController> {
public:
    static constexpr const char* LOG_TAG = "[PopupController] ";

    // True when a dialog is requested, false when one closes; made anew when the instance
    // wakes.
    static Generics::Events::BoolResponseEvent m_OnShowOverlay;

    engine::Ref<engine::GameObject> DownloadProgressDialog;
    engine::Ref<engine::GameObject> IndeterminateDialog;
    engine::Ref<engine::GameObject> DismissableDialog;
    engine::Ref<engine::GameObject> ConfirmCancelDialog;
    std::shared_ptr<Generics::Variables::FloatVariable> DownloadProgress;
    engine::Ref<engine::Button> confirmButton;
    engine::Ref<engine::Button> cancelButton;
    engine::Ref<engine::Button> abortButton;
    static engine::Ref<PopupController> instance;
    engine::Ref<engine::GameObject> activeGameObject;
    engine::RoutineHandle activeCoroutine;
    engine::Ref<engine::GameObject> UserInputDialog;
    engine::Ref<engine::Button> UserInputConfirmButton;
    engine::Ref<engine::Button> UserInputDismissButton;
    engine::Ref<engine::InputField> UserInputTextField;
    std::function<void()> callback;

    static void swapActiveDialog(PopupType type, std::function<void()> onAbort);
    static void awaitCoroutine(PopupType type, engine::Routine c, std::function<void()> onDownloadComplete);
    // As awaitCoroutine, but the routine's end closes nothing: the caller closes with
    // cancel(), which then does not stop the routine.
    static void awaitManual(PopupType type, engine::Routine c, std::function<void()> onDownloadComplete);
    static void cancel();
    static void populateDismiss(PopupType type, const std::string& text, const std::string& dissmissText,
                                std::function<void()> onDismiss);
    static void populateConfirmCancel(PopupType type, const std::string& text, std::function<void(bool)> onConfirmCancel);
    static void populateGetUserInput(PopupType type, const std::string& textPlaceHolder, const std::string& dismissText,
                                     const std::string& submitText, std::function<void(const std::string&)> onInputSubmitted);

    // The live instance, or none (logged as the operation that needed it).
    static PopupController* live(const char* operation);

protected:
    void awake() override;

private:
    void finalize();
    void closeActive();
    void open(engine::GameObject* dialog);
    // The dialog of type 0 or 1 (resetting the progress for 0); none for other types.
    engine::GameObject* dialogFor(PopupType type);
    void startAwait(PopupType type, engine::Routine c, std::function<void()> onDone, bool watched);
    engine::Routine watch(engine::RoutineHandle routine);
    engine::Routine runUnshown(engine::RoutineHandle routine, std::function<void()> onDone);
};
