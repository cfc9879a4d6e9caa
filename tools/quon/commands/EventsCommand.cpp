/*
 * Opens the calendar scene in a session, waits some frames, and prints each child of the scene's
 * Content as a plain line or a numbered event row. With --open it then clicks that row's info
 * button and, in the detail view, the navigate button, reading the results back from the widgets.
 * The printed numbers and the rows vector come from the same loop, which is what ties --open N to
 * the listing.
 */
#include <CLI/CLI.hpp>
#include <fmt/format.h>

#include "app/route/records/OptionalFeature.h"
#include "app/scenes/EventsScene.h"
#include "app/screens/events/CalendarController.h"
#include "app/screens/events/CalendarListItemController.h"
#include "app/shared/StringExtensions.h"
#include "app/state/QuonContainer.h"
#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/TextLabel.h"
#include "tools/quon/CommandList.h"
#include "tools/quon/Commands.h"
#include "tools/quon/QuonSession.h"
#include "tools/quon/ScreenScene.h"

namespace quoncli {

namespace {

// Gives an empty string when the root, the named descendant or its label is missing, so callers
// can print a field without checking for it first.
std::string textOf(engine::GameObject* root, const std::string& child) {
    engine::GameObject* go = root ? root->findDescendant(child) : nullptr;
    auto* label = go ? go->getComponent<engine::TextLabel>() : nullptr;
    return label ? label->text() : std::string();
}

}  // namespace

// quon events: the events calendar as it shows: its rows (template, background parity,
// title, date span in the device's culture, image), and with --open N the detail view of
// row N and the link its navigate button opens.
class EventsCommand : public QuonCommand {
public:
    std::string name() const override { return "events"; }
    std::string description() const override { return "show the events calendar (--open N: a row's detail and link)"; }
    void configure(CLI::App& command) override {
        command.add_option("--open", open_, "open the detail view of row N (from 1)")->check(CLI::PositiveNumber);
    }
    int run(const CommandContext&) override {
        int status = EXIT_OK;
        auto session = Commands::openSession(&status);
        if (!session) return status;
        if (!session->container().serverApp->HasFeature(OptionalFeature::EVENTS)) {
            fmt::print(stderr, "quon: this app has no events calendar (feature \"{}\" is off)\n", OptionalFeature::EVENTS);
        }
        if (!ScreenScene::open(*session, &EventsScene::registerWith, EventsScene::NAME)) return EXIT_FAILURE_;
        engine::GameObject* canvas = session->engine().find("CalendarCanvas");
        engine::GameObject* content = canvas->findDescendant("Content");
        auto* calendar = canvas->getComponent<CalendarController>();
        // The rows' pictures arrive a few frames later.
        int frames = 0;
        // The predicate counts its own calls and turns true on the sixth; frames has to go back to
        // 0 before the next wait, or that one would end at once.
        session->runUntil([&] { return ++frames > 5; });

        std::vector<CalendarListItemController*> rows;
        for (engine::Transform* child : content->transform().children()) {
            engine::GameObject& row = child->gameObject();
            auto* item = row.getComponent<CalendarListItemController>();
            if (!item) {
                // Children without an item controller are printed as bare text and take no number:
                // for text, event, text, event the events are rows 1 and 2.
                fmt::print("{}\n", textOf(&row, "Text"));
                continue;
            }
            rows.push_back(item);
            auto* picture = row.getComponentInChildren<engine::RawImage>(true);
            // Parity is read back from the colour the row was given, not from its position; a row
            // without a background image is reported as odd.
            const bool even = item->m_BackgroundImage && item->m_BackgroundImage->color() == item->m_EvenColor;
            fmt::print("{:>2}. {} | {} | {}{}\n", rows.size(), item->m_EventTitle ? item->m_EventTitle->text() : "",
                       item->m_EventDateTimeSpan ? item->m_EventDateTimeSpan->text() : "", even ? "even" : "odd",
                       picture ? (picture->texture() ? " | image" : " | image missing") : "");
        }
        // Zero means that --open was not given, since CLI::PositiveNumber turns down 0 and
        // negative values.
        if (open_ == 0) return EXIT_OK;
        if (open_ > static_cast<int>(rows.size())) {
            fmt::print(stderr, "quon: there is no row {}\n", open_);
            return EXIT_FAILURE_;
        }
        // N counts from 1 and the vector from 0, so --open 2 clicks rows[1]; the check above keeps
        // the index inside the vector.
        rows[open_ - 1]->m_MoreInfoButton->click();
        frames = 0;
        session->runUntil([&] { return ++frames > 5; });
        engine::GameObject* detail = canvas->findDescendant("Detail");
        if (!detail || !detail->activeSelf()) {
            fmt::print(stderr, "quon: the detail view did not open\n");
            return EXIT_FAILURE_;
        }
        fmt::print("\n{}\n{}\n{}\n{}\n", textOf(detail, "Title"), textOf(detail, "Date"), textOf(detail, "Time"),
                   textOf(detail, "Location"));
        fmt::print("Header image: {}\n", calendar->m_HeaderImage && calendar->m_HeaderImage->texture() ? "shown" : "none");
        if (calendar->m_DetailTextController) {
            fmt::print("{}\n", StringExtensions::StripHtml(calendar->m_DetailTextController->m_HTMLInput));
        }
        // The count taken before the click tells a link opened by this click from earlier ones:
        // going from 0 to 1 prints the last entry, an unchanged count prints nothing.
        const std::size_t before = session->engine().application().openedURLs().size();
        calendar->m_NavigateButton->click();
        const auto& opened = session->engine().application().openedURLs();
        if (opened.size() > before) fmt::print("Navigate: {}\n", opened.back());
        return EXIT_OK;
    }

private:
    int open_ = 0;
};

QUON_COMMAND(EventsCommand, 50)

}  // namespace quoncli
