/*
 * Drives the popup controller on an engine that is stepped by hand: tests open dialogs through its
 * static calls, press buttons or step frames, then check which dialog is active and what was
 * recorded. The fixture builds the popup layer anew for every test and writes the overlay
 * notifications into one vector, so their number and order can be compared exactly. Timed tests
 * hand over a small routine that ends after a given number of frames, which makes its end
 * predictable under the fixed clock.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/scenes/PopupLayer.h"
#include "app/shared/BlockingOverlayController.h"
#include "app/shared/PopupController.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/RoutineWaits.h"
#include "engine/ui/TextLabel.h"
#include "tests/support/TempDir.h"

namespace {

// The flag is set only after the last awaited frame, so a routine stopped half way leaves it
// false. It is written through a pointer, so the caller's variable must outlive the routine; null
// means nobody needs to know.
engine::Routine frames(int count, bool* finished) {
    for (int i = 0; i < count; ++i) co_await engine::NextFrame{};
    if (finished) *finished = true;
}

struct PopupFixture : ::testing::Test {
    // Declared before the engine, which is given its path. Members are built from top to bottom
    // and destroyed in reverse, so the directory object outlives the engine.
    testsupport::TempDir dir{"quon-popups"};
    engine::Engine engine{dir.path()};
    // Shared with the popup layer, so a test can change the value and then see a new progress
    // dialog reset it.
    std::shared_ptr<Generics::Variables::FloatVariable> progress = std::make_shared<Generics::Variables::FloatVariable>("DownloadProgress");
    // Not owned by the fixture. One test destroys its game object, and the pointer must not be
    // used after that.
    PopupController* popups = nullptr;
    std::vector<bool> overlay;  // what PopupController::m_OnShowOverlay told

    void SetUp() override {
        engine.useFixedClock();
        popups = PopupLayer::build(engine, progress);
        PopupController::m_OnShowOverlay.addListener([this](bool on) { overlay.push_back(on); });
    }
    bool shown(engine::Ref<engine::GameObject>& dialog) { return dialog && dialog->activeSelf(); }
    std::string text(engine::GameObject* root, std::size_t index) {
        return root->getComponentsInChildren<engine::TextLabel>(true).at(index)->text();
    }
    // The argument true matters, because tests also ask for this button after its dialog was
    // hidden, to count the listeners left on it.
    engine::Button* messageButton() { return popups->DismissableDialog->getComponentInChildren<engine::Button>(true); }
};

TEST_F(PopupFixture, BusyThenFailureMessageWithOk) {
    // The routine would need 100 frames and none is stepped here, so only cancel can take the
    // dialog down.
    PopupController::awaitManual(PopupType::Indeterminate, frames(100, nullptr), nullptr);
    EXPECT_TRUE(shown(popups->IndeterminateDialog));
    PopupController::cancel();
    EXPECT_FALSE(shown(popups->IndeterminateDialog));
    int dismissed = 0;
    PopupController::populateDismiss(PopupType::MessageDismissable, "Couldn't aquire route..", "OK", [&] { ++dismissed; });
    EXPECT_TRUE(shown(popups->DismissableDialog));
    EXPECT_EQ(text(popups->DismissableDialog.get(), 0), "Couldn't aquire route..");
    EXPECT_EQ(text(popups->DismissableDialog.get(), 1), "OK");
    EXPECT_TRUE(messageButton()->click());
    EXPECT_EQ(dismissed, 1);
    EXPECT_FALSE(shown(popups->DismissableDialog)) << "hidden by the dialog's own bound listener";
    // Closing takes the listeners off again. Otherwise the next message on this same button would
    // run the old callback too.
    EXPECT_EQ(messageButton()->onClick.runtimeListenerCount(), 0u);
    // Two showings, each closed before the next: true, false for the busy dialog and true, false
    // for the message.
    EXPECT_EQ(overlay, (std::vector<bool>{true, false, true, false}));

    // A busy dialog from populateDismiss is closed by a message shown over it, then by cancel.
    PopupController::populateDismiss(PopupType::Indeterminate, "", "", nullptr);
    EXPECT_TRUE(shown(popups->IndeterminateDialog));
    PopupController::populateDismiss(PopupType::MessageDismissable, "a", "b", nullptr);
    // No click comes between the two messages, so listeners that piled up would be counted as 2
    // below.
    PopupController::populateDismiss(PopupType::MessageDismissable, "c", "d", nullptr);
    EXPECT_FALSE(shown(popups->IndeterminateDialog));
    EXPECT_EQ(messageButton()->onClick.runtimeListenerCount(), 1u) << "the second message replaced the first's listeners";
}

TEST_F(PopupFixture, ConfirmAndCancelAnswerOnceEach) {
    std::vector<bool> answers;
    // One round per button, since confirm must answer true and cancel false. Each round opens the
    // dialog afresh, which gives the overlay log two pairs of true and false.
    for (bool confirm : {true, false}) {
        PopupController::populateConfirmCancel(PopupType::MessageConfirmCancel, "Weet je het zeker?",
                                               [&](bool yes) { answers.push_back(yes); });
        EXPECT_EQ(text(popups->ConfirmCancelDialog.get(), 0), "Weet je het zeker?");
        EXPECT_TRUE((confirm ? popups->confirmButton : popups->cancelButton)->click());
        EXPECT_FALSE(shown(popups->ConfirmCancelDialog));
        // The confirm button is pressed in both rounds, even after cancel closed the dialog. A
        // press that got through would also leave an extra entry in answers.
        EXPECT_FALSE(popups->confirmButton->click()) << "a hidden dialog cannot answer again";
    }
    EXPECT_EQ(answers, (std::vector<bool>{true, false}));
    EXPECT_EQ(overlay, (std::vector<bool>{true, false, true, false}));
}

TEST_F(PopupFixture, UserInputHandsOverTheEnteredTextEvenWhenEmpty) {
    std::vector<std::string> submitted;
    auto ask = [&] {
        PopupController::populateGetUserInput(PopupType::UserInput, "Kortingscode", "Annuleren", "Verzilveren",
                                              [&](const std::string& code) { submitted.push_back(code); });
    };
    ask();
    EXPECT_TRUE(shown(popups->UserInputDialog));
    EXPECT_EQ(text(popups->UserInputTextField->gameObject(), 0), "Kortingscode");
    EXPECT_EQ(text(popups->UserInputConfirmButton->gameObject(), 0), "Verzilveren");
    EXPECT_EQ(text(popups->UserInputDismissButton->gameObject(), 0), "Annuleren");
    popups->UserInputConfirmButton->click();
    ask();
    popups->UserInputTextField->type("QUON-10");
    popups->UserInputDismissButton->click();
    ask();
    // The field keeps its text between showings: the code typed before the dismissal is still
    // there, so this confirm submits "QUON-10" although nothing was typed in this round.
    popups->UserInputConfirmButton->click();
    EXPECT_EQ(submitted, (std::vector<std::string>{"", "QUON-10"})) << "dismissing submits nothing";
    EXPECT_FALSE(shown(popups->UserInputDialog));
    EXPECT_FALSE(popups->activeGameObject);
}

TEST_F(PopupFixture, OverlappingAwaitsEndWithTheLaterOne) {
    bool firstDone = false, secondDone = false;
    std::vector<std::string> callbacks;
    PopupController::awaitCoroutine(PopupType::DownloadProgress, frames(2, &firstDone), [&] { callbacks.push_back("first"); });
    // Moves the value off 0, so that the reset done by the second await can be seen.
    progress->SetValue(0.5f);
    // Both awaits use the same dialog, and the later one takes it over. The first routine still
    // runs to its end, but its callback is dropped and it no longer closes anything.
    PopupController::awaitCoroutine(PopupType::DownloadProgress, frames(6, &secondDone), [&] { callbacks.push_back("second"); });
    EXPECT_FLOAT_EQ(progress->Value, 0.0f) << "each progress dialog starts at 0";
    ASSERT_TRUE(engine.stepUntil([&] { return firstDone; }, 10));
    // These two frames give whatever waits on the first routine a chance to react, while the
    // second, which needs 6 frames, is still running.
    engine.step(2);
    EXPECT_TRUE(callbacks.empty()) << "the first routine's end leaves the second's dialog up";
    EXPECT_TRUE(shown(popups->DownloadProgressDialog));
    ASSERT_TRUE(engine.stepUntil([&] { return !callbacks.empty(); }, 10));
    EXPECT_TRUE(secondDone);
    EXPECT_EQ(callbacks, (std::vector<std::string>{"second"}));
    EXPECT_FALSE(shown(popups->DownloadProgressDialog));
    // Each start reports true, even with the dialog already up, but only the second routine's end
    // reports false.
    EXPECT_EQ(overlay, (std::vector<bool>{true, true, false}));
}

TEST_F(PopupFixture, CancelThenANewMessageStaysUp) {
    bool finished = false;
    int called = 0;
    PopupController::awaitCoroutine(PopupType::Indeterminate, frames(3, &finished), [&] { ++called; });
    engine.step();
    PopupController::cancel();
    // The callback runs inside cancel, before another frame is stepped. A watcher left alive would
    // call it a second time and could close the message shown next.
    EXPECT_EQ(called, 1);
    EXPECT_FALSE(shown(popups->IndeterminateDialog));
    PopupController::populateDismiss(PopupType::MessageDismissable, "Geen internetverbinding", "OK", nullptr);
    // Twice the 3 frames the routine asked for, so a routine or watcher that had survived would
    // have shown itself by now.
    engine.step(6);
    EXPECT_FALSE(finished) << "cancel stopped the routine";
    EXPECT_EQ(called, 1) << "the stopped routine's watcher finalised nothing";
    EXPECT_TRUE(shown(popups->DismissableDialog));
}

TEST_F(PopupFixture, ProgressDialogHasOneAbortActionAndManualAwaitsRunOn) {
    std::vector<int> aborted;
    PopupController::swapActiveDialog(PopupType::DownloadProgress, [&] { aborted.push_back(1); });
    // Replaces the abort action of the first call instead of adding to it, so one press records 2
    // and not 1 as well.
    PopupController::swapActiveDialog(PopupType::DownloadProgress, [&] { aborted.push_back(2); });
    popups->abortButton->click();
    EXPECT_EQ(aborted, (std::vector<int>{2}));

    bool finished = false;
    // The counterpart of the cancel test above: awaitCoroutine gives cancel a routine to stop,
    // whereas here the dialog closes and the routine still gets its 2 frames.
    PopupController::awaitManual(PopupType::Indeterminate, frames(2, &finished), nullptr);
    PopupController::cancel();
    engine.step(3);
    EXPECT_TRUE(finished) << "cancel() does not stop a manual await's routine";
}

TEST_F(PopupFixture, UnshownTypesAndAMissingInstanceShowNothing) {
    // Three calls with a type their method does not show. They must be ignored without a
    // notification, not fall back to some other dialog.
    PopupController::swapActiveDialog(PopupType::MessageDismissable, nullptr);
    PopupController::populateDismiss(PopupType::UserInput, "x", "y", nullptr);
    PopupController::populateConfirmCancel(PopupType::Indeterminate, "x", nullptr);
    bool finished = false;
    int called = 0;
    PopupController::awaitCoroutine(PopupType::MessageConfirmCancel, frames(1, &finished), [&] { ++called; });
    ASSERT_TRUE(engine.stepUntil([&] { return called == 1; }, 5)) << "the routine still runs and reports";
    EXPECT_TRUE(overlay.empty()) << "no overlay notification for a dialog never shown";
    EXPECT_FALSE(popups->activeGameObject);

    // The popups pointer is dead from here on. The static calls below have to cope without an
    // instance, each with a warning that carries its own name.
    engine.destroyImmediate(popups->gameObject());
    engine::Log::clearCaptured();
    PopupController::populateDismiss(PopupType::MessageDismissable, "x", "OK", nullptr);
    PopupController::awaitCoroutine(PopupType::Indeterminate, frames(1, nullptr), nullptr);
    PopupController::cancel();
    EXPECT_TRUE(engine::Log::contains("No popup instance; populateDismiss shows nothing", engine::LogLevel::Warning));
    EXPECT_TRUE(engine::Log::contains("No popup instance; awaitCoroutine shows nothing", engine::LogLevel::Warning));
    EXPECT_TRUE(engine::Log::contains("No popup instance; cancel shows nothing", engine::LogLevel::Warning));
    EXPECT_TRUE(overlay.empty());
}

TEST_F(PopupFixture, BlockingOverlayReportsOnlyChanges) {
    std::vector<bool> blocking;
    BlockingOverlayController::m_OnShowOverlay.addListener([&](bool on) { blocking.push_back(on); });
    // A frame with no dialog open comes first, and it must not produce a report of false.
    engine.step();
    // The dialogs are switched directly, with a frame after each change for the check to notice
    // it. Opening a second dialog, or closing one of two, leaves the screen blocked, so four
    // changes give just one true and one false.
    popups->IndeterminateDialog->setActive(true);
    engine.step();
    popups->DismissableDialog->setActive(true);
    engine.step();
    popups->IndeterminateDialog->setActive(false);
    engine.step();
    popups->DismissableDialog->setActive(false);
    engine.step(2);
    EXPECT_EQ(blocking, (std::vector<bool>{true, false}));
}

}  // namespace
