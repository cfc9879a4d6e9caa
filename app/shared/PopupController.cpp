/*
 * Shows and closes the app's dialogs through one shared instance, and ties some of them to a
 * running routine. The static operations fetch the instance with live(), refuse types they do not
 * handle, then switch dialog objects on and wire their buttons anew. Awaited work goes through
 * startAwait(), which stores the callback and, for a watched routine, its handle; watch() or
 * cancel() later ends it in finalize(). activeGameObject, activeCoroutine and callback are shared
 * by these paths, so a change to one operation can affect a popup started by another.
 */
#include "app/shared/PopupController.h"

#include <utility>
#include <vector>

#include <fmt/format.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/RoutineWaits.h"
#include "engine/ui/TextLabel.h"

Generics::Events::BoolResponseEvent PopupController::m_OnShowOverlay;
engine::Ref<PopupController> PopupController::instance;

namespace {

// Logs the type as its number, so UserInput appears as 4. Returns void, which lets callers refuse
// and leave in one statement.
void refuse(const char* operation, PopupType type) {
    engine::Log::warning(fmt::format("{}{} does not show popup type {}", PopupController::LOG_TAG, operation,
                                     static_cast<int>(type)));
}

// The order of the labels matters: callers address them by index. A null object gives an empty
// list, which setText() then passes over.
std::vector<engine::TextLabel*> textsOf(engine::GameObject* object) {
    if (!object) return {};
    return object->getComponentsInChildren<engine::TextLabel>(true);
}

void setText(const std::vector<engine::TextLabel*>& texts, std::size_t index, const std::string& text) {
    if (index < texts.size()) texts[index]->setText(text);
}

// The two types that can accompany a routine; dialogFor() has a dialog for exactly these.
bool showsProgressOrBusy(PopupType type) { return type == PopupType::DownloadProgress || type == PopupType::Indeterminate; }

}  // namespace

PopupController* PopupController::live(const char* operation) {
    if (PopupController* p = instance.get()) return p;
    engine::Log::warning(fmt::format("{}No popup instance; {} shows nothing", LOG_TAG, operation));
    return nullptr;
}

void PopupController::awake() {
    // Subscriptions made before this point are dropped, so listeners must subscribe after the
    // controller has woken.
    m_OnShowOverlay = Generics::Events::BoolResponseEvent{};
    // A controller that wakes while another is still held does not displace it.
    if (!instance) instance = this;
}

engine::GameObject* PopupController::dialogFor(PopupType type) {
    if (type == PopupType::Indeterminate) return IndeterminateDialog.get();
    if (type == PopupType::DownloadProgress) {
        // Looking up the progress dialog has this side effect: the bar restarts at 0 on each
        // request, even when the dialog itself is not set.
        if (DownloadProgress) DownloadProgress->SetValue(0.0f);
        return DownloadProgressDialog.get();
    }
    return nullptr;
}

// A missing dialog leaves activeGameObject as it was, so the earlier dialog remains the one
// closeActive() acts on.
void PopupController::open(engine::GameObject* dialog) {
    if (!dialog) return;
    dialog->setActive(true);
    activeGameObject = dialog;
}

void PopupController::closeActive() {
    if (activeGameObject) activeGameObject->setActive(false);
}

// Reached when a watched routine ends and also from cancel(), so a cancelled await gets its
// completion callback too. Without a callback the dialog still closes and listeners still hear
// false.
void PopupController::finalize() {
    activeCoroutine = {};
    if (callback) {
        // Cleared before the call: the callback may start the next await.
        auto done = std::exchange(callback, nullptr);
        done();
    }
    closeActive();
    m_OnShowOverlay.invoke(false);
}

// Changes only the dialog: the recorded routine and its callback stay in force. If a watched await
// opened Indeterminate and this swaps in DownloadProgress, the end of that routine closes the
// progress dialog.
void PopupController::swapActiveDialog(PopupType type, std::function<void()> onAbort) {
    PopupController* self = live("swapActiveDialog");
    if (!self) return;
    if (!showsProgressOrBusy(type)) return refuse("swapActiveDialog", type);
    m_OnShowOverlay.invoke(true);
    self->closeActive();
    self->open(self->dialogFor(type));
    if (type == PopupType::DownloadProgress && self->abortButton) {
        // Earlier abort handlers are removed even when no new one is given, so a press cannot
        // abort a previous operation.
        self->abortButton->onClick.removeAllListeners();
        if (onAbort) self->abortButton->onClick.addListener(std::move(onAbort));
    }
}

void PopupController::awaitCoroutine(PopupType type, engine::Routine c, std::function<void()> onDownloadComplete) {
    if (PopupController* self = live("awaitCoroutine")) self->startAwait(type, std::move(c), std::move(onDownloadComplete), true);
}

void PopupController::awaitManual(PopupType type, engine::Routine c, std::function<void()> onDownloadComplete) {
    if (PopupController* self = live("awaitManual")) self->startAwait(type, std::move(c), std::move(onDownloadComplete), false);
}

void PopupController::startAwait(PopupType type, engine::Routine c, std::function<void()> onDone, bool watched) {
    if (!showsProgressOrBusy(type)) {
        refuse(watched ? "awaitCoroutine" : "awaitManual", type);
        const engine::RoutineHandle running = startRoutine(std::move(c));
        // The callback travels with the waiter instead of being stored in the callback field, and
        // the handle is not recorded. So cancel() neither stops this routine nor triggers its
        // callback.
        startRoutine(runUnshown(running, std::move(onDone)));
        return;
    }
    m_OnShowOverlay.invoke(true);
    callback = std::move(onDone);
    open(dialogFor(type));
    const engine::RoutineHandle running = startRoutine(std::move(c));
    if (watched) {
        // Recorded before the watcher starts, because watch() compares this handle with its own
        // once the routine has ended.
        activeCoroutine = running;
        startRoutine(watch(running));
    }
}

// Each watched routine has its own watcher. If routine 5 is recorded and a later watched await
// records 6, the watcher of 5 finds 6 at the end and leaves the dialog alone.
engine::Routine PopupController::watch(engine::RoutineHandle routine) {
    engine::RoutineScheduler& routines = engine().routines();
    // Built before the co_await: GCC 12 destroys a lambda made inside it twice.
    const engine::WaitUntil ended{[&routines, routine] { return !routines.isRunning(routine); }};
    co_await ended;
    // A later await or a cancel() owns the dialog now: closing it would end their popup.
    if (activeCoroutine.id == routine.id) finalize();
}

// Both parameters are taken by value, so they live in the routine's own frame across the wait.
engine::Routine PopupController::runUnshown(engine::RoutineHandle routine, std::function<void()> onDone) {
    engine::RoutineScheduler& routines = engine().routines();
    // Built before the co_await: GCC 12 destroys a lambda made inside it twice.
    const engine::WaitUntil ended{[&routines, routine] { return !routines.isRunning(routine); }};
    co_await ended;
    if (onDone) onDone();
}

void PopupController::cancel() {
    PopupController* self = live("cancel");
    if (!self) return;
    // Cleared first, so the stopped routine's watcher cannot finalise a later dialog.
    const engine::RoutineHandle recorded = std::exchange(self->activeCoroutine, engine::RoutineHandle{});
    if (recorded) self->stopRoutine(recorded);
    // Runs even when no routine was recorded; this is how a dialog opened by awaitManual() gets
    // closed.
    self->finalize();
}

// Takes two types. Indeterminate only shows the busy dialog and ignores both texts and the
// callback; MessageDismissable uses them all.
void PopupController::populateDismiss(PopupType type, const std::string& text, const std::string& dissmissText,
                                      std::function<void()> onDismiss) {
    PopupController* self = live("populateDismiss");
    if (!self) return;
    if (type != PopupType::Indeterminate && type != PopupType::MessageDismissable) return refuse("populateDismiss", type);
    self->closeActive();
    m_OnShowOverlay.invoke(true);
    if (type == PopupType::Indeterminate) {
        self->open(self->IndeterminateDialog.get());
        return;
    }
    engine::GameObject* dialog = self->DismissableDialog.get();
    self->open(dialog);
    if (!dialog) return;
    const auto texts = textsOf(dialog);
    // The dialog's first label takes the message and the second the button caption, so reordering
    // labels in the dialog swaps the texts.
    setText(texts, 0, text);
    setText(texts, 1, dissmissText);
    auto* button = dialog->getComponentInChildren<engine::Button>(true);
    if (!button) return;
    button->onClick.removeAllListeners();
    if (onDismiss) button->onClick.addListener(std::move(onDismiss));
    // The listener holds a Ref, not the raw pointer, so it can tell whether the button still
    // exists when it runs.
    engine::Ref<engine::Button> ref(button);
    button->onClick.addListener([ref] {
        m_OnShowOverlay.invoke(false);
        // One press uses up the wiring: a second press does not repeat onDismiss until the next
        // call binds the button again.
        if (ref) ref->onClick.removeAllListeners();
    });
}

// This dialog is not recorded in activeGameObject, so closeActive() does not hide it; the
// listeners bound below do.
void PopupController::populateConfirmCancel(PopupType type, const std::string& text, std::function<void(bool)> onConfirmCancel) {
    PopupController* self = live("populateConfirmCancel");
    if (!self) return;
    if (type != PopupType::MessageConfirmCancel) return refuse("populateConfirmCancel", type);
    m_OnShowOverlay.invoke(true);
    engine::GameObject* dialog = self->ConfirmCancelDialog.get();
    if (dialog) {
        dialog->setActive(true);
        setText(textsOf(dialog), 0, text);
    }
    // Both buttons share this one callback object, since moving it into the first listener would
    // leave nothing for the second.
    auto answer = std::make_shared<std::function<void(bool)>>(std::move(onConfirmCancel));
    engine::Ref<engine::GameObject> dialogRef(dialog);
    auto bind = [&](engine::Button* button, bool value) {
        if (!button) return;
        button->onClick.removeAllListeners();
        button->onClick.addListener([answer, dialogRef, value] {
            m_OnShowOverlay.invoke(false);
            if (dialogRef) dialogRef->setActive(false);
            // The answer comes last, so a popup opened from the callback is not hidden again by
            // this listener.
            if (*answer) (*answer)(value);
        });
    };
    bind(self->confirmButton.get(), true);
    bind(self->cancelButton.get(), false);
}

// The type argument is not examined; this always addresses the input dialog.
void PopupController::populateGetUserInput(PopupType, const std::string& textPlaceHolder, const std::string& dismissText,
                                           const std::string& submitText,
                                           std::function<void(const std::string&)> onInputSubmitted) {
    PopupController* self = live("populateGetUserInput");
    if (!self) return;
    self->closeActive();
    engine::GameObject* dialog = self->UserInputDialog.get();
    if (dialog) dialog->setActive(true);
    if (self->UserInputTextField) setText(textsOf(self->UserInputTextField->gameObject()), 0, textPlaceHolder);
    engine::Ref<PopupController> owner(self);
    engine::Ref<engine::GameObject> dialogRef(dialog);
    // Shared by both buttons. The Refs let it skip a dialog or controller destroyed in the
    // meantime.
    auto hide = [owner, dialogRef] {
        if (dialogRef) dialogRef->setActive(false);
        if (owner) owner->activeGameObject = nullptr;
    };
    if (auto* submit = self->UserInputConfirmButton.get()) {
        setText(textsOf(submit->gameObject()), 0, submitText);
        submit->onClick.removeAllListeners();
        auto field = self->UserInputTextField;
        submit->onClick.addListener([hide, field, onInputSubmitted = std::move(onInputSubmitted)] {
            hide();
            // The text is read at the press, not when the button is wired; without a field, an
            // empty string is submitted.
            if (onInputSubmitted) onInputSubmitted(field ? field->text() : std::string());
            m_OnShowOverlay.invoke(false);
        });
    }
    if (auto* dismiss = self->UserInputDismissButton.get()) {
        setText(textsOf(dismiss->gameObject()), 0, dismissText);
        dismiss->onClick.removeAllListeners();
        // Dismissing hides the dialog without calling onInputSubmitted, so the caller gets no
        // answer.
        dismiss->onClick.addListener([hide] {
            hide();
            m_OnShowOverlay.invoke(false);
        });
    }
}
