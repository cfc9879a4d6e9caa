/*
 * Walks through the retailers screen by taps: the menu entry, perhaps a category, then perhaps one
 * retailer, its link buttons and its discount. The rows are printed from the screen's own labels,
 * and the same pass builds a list of slots that ties each printed number to the button behind it.
 * That list is made after the category tap, so a number refers to the rows now on screen. Clicks
 * are followed by a settle or a bounded wait where the screen has to change before it is read.
 */
#include <algorithm>

#include <CLI/CLI.hpp>
#include <fmt/format.h>
#include <fmt/ranges.h>

#include "app/route/records/OptionalFeature.h"
#include "app/route/records/RecordFiles.h"
#include "app/scenes/RetailersLayer.h"
#include "app/screens/retailers/RetailerController.h"
#include "app/screens/retailers/RetailerDuoPanel.h"
#include "app/shared/StringExtensions.h"
#include "app/shared/TextCase.h"
#include "app/state/QuonContainer.h"
#include "engine/core/Engine.h"
#include "engine/core/Strings.h"
#include "engine/ui/Button.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/TextLabel.h"
#include "platform/map/LocationProviders.h"
#include "tools/quon/CommandList.h"
#include "tools/quon/Commands.h"
#include "tools/quon/MenuScreen.h"
#include "tools/quon/QuonSession.h"

namespace quoncli {

namespace {

// A missing label reads as empty text, so callers need no null test, and control characters are
// escaped before they reach the terminal.
std::string shown(const engine::TextLabel* label) { return label ? engine::Strings::escapeControl(label->text()) : std::string(); }

// The one slot of a row that shows a retailer.
struct Slot {
    // Not owned: the row belongs to the screen, so a slot is good for as long as that row is not
    // rebuilt.
    RetailerDuoPanel* row = nullptr;
    // 0 or 1, the place within the row's pair.
    std::size_t index = 0;
};

}  // namespace

// quon retailers: the retailers screen as the menu's entry opens it: the category buttons,
// the rows two by two nearest first with their distances, and with --open N the detail
// panel of retailer N with the links its buttons open; --discount flips it to the discount.
class RetailersCommand : public QuonCommand {
public:
    std::string name() const override { return "retailers"; }
    std::string description() const override {
        return "show the retailers screen: categories, rows nearest first, a retailer's detail and links";
    }
    void configure(CLI::App& command) override {
        command.add_option("--location", location_, "LAT,LNG: the device's position the distances are measured from");
        command.add_option("--category", category_, "tap this category's button (as listed, any case)");
        command.add_option("--open", open_, "tap retailer N (from 1, as listed) and show its detail panel")
            ->check(CLI::PositiveNumber);
        command.add_flag("--discount", discount_, "with --open: tap the discount button and show the discount");
    }
    int run(const CommandContext&) override {
        std::optional<platform::GeoCoordinate> where;
        // The assignment runs when a location was given, so an absent one is no error and leaves
        // the position unset, while an unreadable one stops the run.
        if (!location_.empty() && !(where = Commands::parseLocation(location_))) {
            fmt::print(stderr, "quon: --location wants LAT,LNG in degrees, not {}\n", location_);
            return EXIT_USAGE;
        }
        // Since --open accepts positive numbers alone, 0 can stand for an absent option here and
        // further down.
        if (discount_ && open_ == 0) {
            fmt::print(stderr, "quon: --discount needs --open N\n");
            return EXIT_USAGE;
        }
        int status = EXIT_OK;
        auto menu = MenuScreen::open(&status);
        if (!menu) return status;
        QuonSession& session = menu->session();
        // The position is set before the screen opens, so the distances it works out on opening
        // start from there.
        if (where) platform::LocationProviders::device().setPosition(*where);
        else fmt::print(stderr, "quon: no --location: distances are from the device's last position (none yet)\n");
        // This explains a hidden entry but does not end the run; the entry's presence in the menu
        // decides that.
        if (!session.container().serverApp->HasFeature(OptionalFeature::RETAILERS)) {
            fmt::print(stderr, "quon: this app has no retailers screen (feature \"{}\" is off)\n", OptionalFeature::RETAILERS);
        }
        engine::GameObject* entry = session.engine().find(std::string(RetailersLayer::ENTRY));
        fmt::print("Retailers entry: {}\n", entry ? "shown" : "hidden (no retailers)");
        // A hidden entry is a valid answer to what the menu shows, so the status is success.
        if (!entry) return EXIT_OK;
        entry->getComponent<engine::Button>()->click();
        menu->settle();
        engine::GameObject* screen = session.engine().find(std::string(RetailersLayer::CANVAS));
        // A screen that is absent gives a null controller too, and the one check below covers both
        // cases.
        auto* controller = screen ? screen->findDescendant(std::string(RetailersLayer::PANEL))->getComponent<RetailerController>() : nullptr;
        if (!controller) {
            fmt::print(stderr, "quon: the retailers screen did not open\n");
            return EXIT_FAILURE_;
        }
        engine::GameObject* options = screen->findDescendant("Options");
        std::vector<std::string> categories;
        engine::Button* chosen = nullptr;
        for (engine::Transform* child : options->transform().children()) {
            // The button for all retailers sits among the categories but is not one, so it is
            // neither listed nor open to --category.
            if (child->gameObject().name() == "AllRetailers") continue;
            const std::string label = child->gameObject().getComponentInChildren<engine::TextLabel>(true)->text();
            categories.push_back(engine::Strings::escapeControl(label));
            // The raw label is compared with the wanted name in upper case, so "food" finds FOOD;
            // the escaped form is for printing. The first match is kept.
            if (!chosen && !category_.empty() && label == TextCase::ToUpper(category_)) {
                chosen = child->gameObject().getComponent<engine::Button>();
            }
        }
        fmt::print("Categories: {}\n", categories.empty() ? "(none)" : fmt::format("{}", fmt::join(categories, ", ")));
        if (!category_.empty()) {
            if (!chosen) {
                fmt::print(stderr, "quon: there is no category {}\n", category_);
                return EXIT_FAILURE_;
            }
            // The tap changes which rows are shown, so it has to settle before the selection text
            // and the list are read.
            chosen->click();
            menu->settle();
        }
        fmt::print("Showing: {}\n", shown(screen->findDescendant("Selection")->getComponent<engine::TextLabel>()));

        const std::vector<Slot> slots = list(*menu, *controller);
        if (open_ == 0) return EXIT_OK;
        // The size is cast so that both sides of the comparison are signed. With three retailers
        // listed, --open 4 ends here.
        if (open_ > static_cast<int>(slots.size())) {
            fmt::print(stderr, "quon: there is no retailer {}\n", open_);
            return EXIT_FAILURE_;
        }
        // Numbers start at 1 and slots at 0. With two retailers in row 1 and one in row 2, --open
        // 3 takes slots[2], which is row 2, index 0.
        const Slot& slot = slots[static_cast<std::size_t>(open_ - 1)];
        slot.row->rhButtons[slot.index]->click();
        menu->settle();
        printDetail(*controller);
        // Each of the three buttons is really tapped, so the printed links are the ones the app
        // asked to open.
        for (const auto& [caption, button] : {std::pair{"Call", controller->callButton}, {"Website", controller->websiteButton},
                                              {"Directions", controller->routeButton}}) {
            fmt::print("{}: {}\n", caption, tapped(session, button));
        }
        if (!discount_) return EXIT_OK;
        // The button may exist and still be switched off for this retailer; both cases mean there
        // is no discount to flip to.
        if (!controller->m_DiscountButton || !controller->m_DiscountButton->gameObject()->activeSelf()) {
            fmt::print(stderr, "quon: this retailer has no discount\n");
            return EXIT_FAILURE_;
        }
        controller->m_DiscountButton->click();
        // The present texture is the mark to compare with: the discount's picture has arrived once
        // the texture differs from it.
        const auto before = controller->detailImage ? controller->detailImage->texture() : nullptr;
        int frames = 0;
        // The counter ends the wait at the 31st check, so a discount with no picture of its own,
        // or the same one, does not hold up the command.
        session.runUntil([&] { return ++frames > 30 || (controller->detailImage && controller->detailImage->texture() != before); });
        fmt::print("\n");
        printDetail(*controller);
        return EXIT_OK;
    }

private:
    // Prints the rows once their pictures had time to arrive; the slots in list order.
    static std::vector<Slot> list(MenuScreen& menu, RetailerController& controller) {
        std::vector<RetailerDuoPanel*> rows;
        for (engine::Transform* child : controller.parentTransform->transform().children()) {
            // Rows marked for destruction can still be children of the list, for example after a
            // category tap; leaving them out keeps old retailers from being printed and numbered.
            if (auto* row = child->gameObject().isPendingDestroy() ? nullptr : child->gameObject().getComponent<RetailerDuoPanel>()) {
                rows.push_back(row);
            }
        }
        // True while some filled slot has a picture address but no texture yet. Empty slots and
        // retailers without a picture are passed over, or the wait would always run to its limit.
        auto waiting = [&rows] {
            for (RetailerDuoPanel* row : rows) {
                for (std::size_t i = 0; i < 2; ++i) {
                    if (row->rhs[i] && RecordFiles::isPresent(row->rhs[i]->image.url) && !row->rhImages[i]->texture()) return true;
                }
            }
            return false;
        };
        int frames = 0;
        // At the 61st check the wait ends even if pictures are missing; those retailers are then
        // listed with "no image".
        menu.session().runUntil([&] { return ++frames > 60 || !waiting(); });
        std::vector<Slot> slots;
        for (std::size_t r = 0; r < rows.size(); ++r) {
            fmt::print("Row {}\n", r + 1);
            for (std::size_t i = 0; i < 2; ++i) {
                // An empty slot is printed with a dash and gets no number, so the numbering runs
                // on without gaps: a row of two, then a row of one, gives 1, 2, 3 and a dash.
                if (!rows[r]->rhs[i]) {
                    fmt::print("    -  (empty)\n");
                    continue;
                }
                // The slot is stored before its line is printed, so the list's size is already its
                // number counted from 1.
                slots.push_back({rows[r], i});
                fmt::print("   {:>2}. {}  {}  {}\n", slots.size(), shown(rows[r]->rhText[i].get()), shown(rows[r]->distText[i].get()),
                           rows[r]->rhImages[i]->texture() ? "image" : "no image");
            }
        }
        if (rows.empty()) fmt::print("(no retailers)\n");
        return slots;
    }

    static void printDetail(RetailerController& controller) {
        fmt::print("{}\n", shown(controller.detailTitle.get()));
        if (controller.m_DetailTextController) {
            // Line by line, so only other control characters show escaped.
            const std::string text = StringExtensions::StripHtml(controller.m_DetailTextController->m_HTMLInput);
            std::size_t from = 0;
            // The test includes the text's end, so empty text prints one blank line. For "a\nb"
            // the first pass prints a and moves from to 2, the second prints b up to the end at 3,
            // and from becomes 4, which stops the loop.
            while (from <= text.size()) {
                // With no further newline, find gives its largest value and min brings that back
                // to the text's length, so the last line is cut correctly.
                const std::size_t end = std::min(text.find('\n', from), text.size());
                fmt::print("{}\n", engine::Strings::escapeControl(std::string_view(text).substr(from, end - from)));
                from = end + 1;
            }
        }
        fmt::print("Image: {}\n", controller.detailImage && controller.detailImage->texture() ? "shown" : "none");
        // The button's own label is printed when it is active, which also shows its wording after
        // a flip.
        const bool discount = controller.m_DiscountButton && controller.m_DiscountButton->gameObject()->activeSelf();
        fmt::print("Discount button: {}\n",
                   discount ? shown(controller.m_DiscountButton->gameObject()->getComponentInChildren<engine::TextLabel>(true))
                            : "hidden (no discount)");
    }

    // What a tap on the button opened: the link, or why nothing opened.
    static std::string tapped(QuonSession& session, const engine::Ref<engine::Button>& button) {
        // This is kept as a reference because the count is read again after the click. If two
        // links were open before and three after, the last one is what this tap opened; an
        // unchanged count means the app opened nothing.
        const auto& opened = session.engine().application().openedURLs();
        const std::size_t before = opened.size();
        // A button that is missing and one whose click is not taken get the same answer.
        if (!button || !button->click()) return "(no button)";
        return opened.size() > before ? engine::Strings::escapeControl(opened.back()) : "(refused, see the log)";
    }

    std::string location_;
    std::string category_;
    // 0 means that no retailer was asked for; the list is then the end of the output.
    int open_ = 0;
    bool discount_ = false;
};

QUON_COMMAND(RetailersCommand, 50)

}  // namespace quoncli
