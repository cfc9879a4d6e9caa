/*
 * Looks at the app's popup dialogs once a frame and answers them from the terminal. It first
 * forgets the dialogs that have closed, then draws the download progress, then handles each newly
 * opened message, question or input by pressing the matching button. The set of handled dialogs
 * carries over between frames and keeps an open dialog from being answered twice. A question or
 * input waits for the terminal inside the call, so the frame does not go on until it is answered.
 */
#include "tools/quon/PopupPresenter.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "app/shared/PopupController.h"
#include "engine/core/GameObject.h"
#include "engine/ui/TextLabel.h"
#include "tools/quon/Terminal.h"

namespace quoncli {

namespace {

bool open(const engine::Ref<engine::GameObject>& dialog) { return dialog && dialog->activeInHierarchy(); }

// A null object or an index past the last label gives an empty text.
std::string textOf(engine::GameObject* object, std::size_t index) {
    if (!object) return {};
    const auto texts = object->getComponentsInChildren<engine::TextLabel>(true);
    return index < texts.size() ? texts[index]->text() : std::string();
}

}  // namespace

// The insertion succeeds only if the dialog is not in the set, so asking also marks it. Callers
// test that it is open first, or a closed dialog would be marked.
bool PopupPresenter::opening(const engine::GameObject* dialog) {
    return handled_.insert(dialog).second;
}

void PopupPresenter::present() {
    PopupController* popups = PopupController::instance.get();
    if (!popups) return;
    // Only a look that finds a dialog closed forgets it; one closed and opened again between two
    // looks still counts as the same opening.
    for (const auto* dialog : {&popups->DismissableDialog, &popups->ConfirmCancelDialog, &popups->UserInputDialog}) {
        if (!open(*dialog)) handled_.erase(dialog->get());
    }

    if (open(popups->DownloadProgressDialog)) {
        const float value = popups->DownloadProgress ? popups->DownloadProgress->Value : 0.0f;
        // NaN is replaced before the clamp, which would let it through to the rounding. A value of
        // 0.426 gives 43, and 1.7 gives 100.
        const int percent = static_cast<int>(std::lround(std::clamp(std::isnan(value) ? 0.0f : value, 0.0f, 1.0f) * 100.0f));
        if (percent != lastPercent_) {
            Terminal::progress("Downloading", percent);
            lastPercent_ = percent;
            progressShown_ = true;
        }
    } else if (progressShown_) {
        Terminal::progressDone();
        progressShown_ = false;
        // No percentage equals -1, so the next download draws its bar even if it starts at the
        // value this one ended with.
        lastPercent_ = -1;
    }
    // Questions and messages start on a line of their own, below the bar.
    auto breakLine = [this] {
        if (!progressShown_) return;
        Terminal::progressDone();
        // progressShown_ stays true as the download is still open; the reset value makes the next
        // look draw the bar again below the message.
        lastPercent_ = -1;
    };

    if (open(popups->DismissableDialog) && opening(popups->DismissableDialog.get())) {
        breakLine();
        engine::GameObject* dialog = popups->DismissableDialog.get();
        fmt::print(stderr, "{} [{}]\n", textOf(dialog, 0), textOf(dialog, 1));
        // Told before the click, while the dialog still has the texts that were answered.
        if (onAnswered) onAnswered(textOf(dialog, 0), textOf(dialog, 1));
        if (auto* button = dialog->getComponentInChildren<engine::Button>()) button->click();
    }
    if (open(popups->ConfirmCancelDialog) && opening(popups->ConfirmCancelDialog.get())) {
        breakLine();
        const bool yes = Terminal::confirm(textOf(popups->ConfirmCancelDialog.get(), 0), assumeYes);
        if (onAnswered) onAnswered(textOf(popups->ConfirmCancelDialog.get(), 0), yes ? "yes" : "no");
        if (auto* button = (yes ? popups->confirmButton : popups->cancelButton).get()) button->click();
    }
    if (open(popups->UserInputDialog) && opening(popups->UserInputDialog.get())) {
        breakLine();
        engine::InputField* field = popups->UserInputTextField.get();
        fmt::print(stderr, "{}: ", field ? textOf(field->gameObject(), 0) : std::string());
        std::fflush(stderr);
        std::string line;
        bool given = false;
        // A prepared answer is used up and echoed, so the output reads as if it had been typed.
        if (!inputs.empty()) {
            line = inputs.front();
            inputs.pop_front();
            given = true;
            fmt::print(stderr, "{}\n", line);
        }
        // A prepared answer skips standard input. Without a field, or at the end of input, the
        // dialog is dismissed; an empty line is still submitted.
        if ((given || std::getline(std::cin, line)) && field) {
            // Lines from files with Windows endings keep a carriage return after getline.
            if (!line.empty() && line.back() == '\r') line.pop_back();
            field->type(line);
            if (popups->UserInputConfirmButton) popups->UserInputConfirmButton->click();
        } else {
            fmt::print(stderr, "\n");
            if (popups->UserInputDismissButton) popups->UserInputDismissButton->click();
        }
    }
}

}  // namespace quoncli
