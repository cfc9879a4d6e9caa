/*
 * Lists the language buttons beside the container's language records and, given a name, clicks the
 * button that matches. Buttons and records are joined by index alone, so both have to be in the
 * same order. The listing is finished before the click, so it shows the labels as they were before
 * the change.
 */
#include <CLI/CLI.hpp>

#include <fmt/format.h>

#include "app/scenes/MenuLayer.h"
#include "app/screens/settings/LanguagePanelController.h"
#include "app/shared/TextCase.h"
#include "engine/core/GameObject.h"
#include "engine/core/Strings.h"
#include "engine/ui/Button.h"
#include "engine/ui/TextLabel.h"
#include "platform/l10n/Localization.h"
#include "tools/quon/CommandList.h"
#include "tools/quon/Commands.h"
#include "tools/quon/MenuScreen.h"

namespace quoncli {

// quon language: the language buttons, and one tapped.
class LanguageCommand : public QuonCommand {
public:
    std::string name() const override { return "language"; }
    std::string description() const override { return "show the language buttons; with NAME, tap that language"; }
    void configure(CLI::App& command) override {
        command.add_option("NAME", language_, "the language's name or its shown name (any letter case)");
    }
    int run(const CommandContext&) override {
        int status = EXIT_OK;
        auto menu = MenuScreen::open(&status);
        if (!menu) return status;
        engine::GameObject* panel = menu->openDetail(MenuLayer::LANGUAGE_PANEL);
        auto* languages = panel ? panel->getComponent<LanguagePanelController>() : nullptr;
        if (!languages) {
            fmt::print(stderr, "quon: the language screen did not open\n");
            return EXIT_FAILURE_;
        }
        const auto& records = menu->session().container().getLanguages();
        engine::Button* tap = nullptr;
        const std::string wanted = TextCase::ToUpper(language_);
        // The shorter of the two lists sets the end, so the index stays inside both.
        for (std::size_t i = 0; i < languages->gameObjects.size() && i < records.size(); ++i) {
            engine::GameObject* button = languages->gameObjects[i].get();
            if (!button) continue;
            const std::string shown = button->getComponentInChildren<engine::TextLabel>(true)->text();
            fmt::print("{}  ({}, {})\n", engine::Strings::escapeControl(shown),
                       engine::Strings::escapeControl(records[i].name), engine::Strings::escapeControl(records[i].locale));
            // The wanted name and the record's name are both upper-cased, so deutsch and Deutsch
            // meet as DEUTSCH. The label is compared as it stands, so it matches when the button's
            // text is in capitals.
            if (!language_.empty() && (shown == wanted || TextCase::ToUpper(records[i].name) == wanted)) {
                // The loop goes on after a match to finish the listing; if two rows match, the
                // later one is tapped.
                tap = button->getComponentInChildren<engine::Button>(true);
            }
        }
        if (language_.empty()) return EXIT_OK;
        if (!tap) {
            fmt::print(stderr, "quon: the app has no language {}\n", language_);
            return EXIT_FAILURE_;
        }
        tap->click();
        menu->settle();
        // Read back from Localization after settling, so the line tells which language is in force
        // and not which was asked for.
        fmt::print("Language: {} ({})\n", platform::Localization::currentLanguage(),
                   platform::Localization::currentLanguageCode());
        return EXIT_OK;
    }

private:
    std::string language_;
};

QUON_COMMAND(LanguageCommand, 50)

}  // namespace quoncli
