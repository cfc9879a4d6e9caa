// The retailers screen in the side menu: rows nearest first, categories, the detail panel,
// its links and the discount view, the pictures of rows that come into view.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/route/records/QuonApp.h"
#include "app/route/records/RecordFiles.h"
#include "app/scenes/MenuLayer.h"
#include "app/scenes/RetailersLayer.h"
#include "app/screens/navigation/DropdownController.h"
#include "app/screens/navigation/MenuLogic.h"
#include "app/screens/retailers/RetailerController.h"
#include "app/screens/retailers/RetailerDuoPanel.h"
#include "app/screens/retailers/RetailersEnabler.h"
#include "app/shared/GameEvent.h"
#include "app/shared/GeoUtils.h"
#include "app/shared/ImageColorSetter.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/culture/Culture.h"
#include "engine/ui/Button.h"
#include "engine/ui/ColorUtility.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextLabel.h"
#include "platform/l10n/LanguageSource.h"
#include "platform/l10n/Localization.h"
#include "platform/map/LocationProviders.h"
#include "tests/app/screens/ScreenFixture.h"

namespace {

// The device's position in degrees. The retailers lie due north of it, so their distance depends
// on the latitude offset alone.
constexpr double HERE_LAT = 53.2102;
constexpr double HERE_LNG = 4.9795;
// 2,999 m north of here, give or take a metre.
constexpr double NEARLY_3_KM = 0.02697;

// Derives the fields from the id so that expectations can be written out: id 1 gives "Kade 1",
// phone "0100-123401" and pictures retailer-1.png and discount-1.png. A test that needs another
// value changes the record before the menu is shown.
RetailerHolder retailer(int id, std::string name, std::string subtype, double northDegrees) {
    RetailerHolder holder;
    holder.id = id;
    holder.retailer.id = id;
    holder.retailer.name = std::move(name);
    holder.retailer.subtype = std::move(subtype);
    holder.retailer.info = "Info " + holder.retailer.name;
    holder.retailer.address = "Kade " + std::to_string(id);
    holder.retailer.city = "Havenstad";
    holder.retailer.phone = "0100-12340" + std::to_string(id);
    holder.retailer.website = "https://r" + std::to_string(id) + ".havenstad.example";
    holder.retailer.latitude = HERE_LAT + northDegrees;
    holder.retailer.longitude = HERE_LNG;
    holder.image.url = "https://bucket.example/media/retailer-" + std::to_string(id) + ".png";
    holder.discount.discount.title = "Korting " + std::to_string(id);
    holder.discount.discount.info = "Tien procent";
    holder.discount.image.url = "https://bucket.example/media/discount-" + std::to_string(id) + ".png";
    return holder;
}

class RetailersScreenTest : public ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        engine::Log::setEcho(false);
        // In the app's order, not the distance's: the farthest first.
        container->serverApp->retailers = {retailer(3, "Bistro", "bar", 0.05), retailer(2, "Grillhuis", "Barbecue,", NEARLY_3_KM),
                                           retailer(1, "Kroeg", "Bar, Drinks", 0.004)};
        // Differs from the colours set later. As hex it is FF0080, since half of 255 is rounded up
        // to 128.
        container->defaultColor = {1.0f, 0.0f, 0.5f, 1.0f};
        source.addLanguage("Nederlands", "nl");
        for (const auto& [term, text] : {std::pair{"view_discount", "Bekijk korting"}, {"close_discount", "Sluit korting"},
                                         {"all_retailers", "Alle winkels"}}) {
            source.addTerm(term).setText(0, text);
        }
        platform::Localization::addSource(source);
        platform::Localization::setLanguageAndCode("Nederlands", "nl", false);
    }
    void TearDown() override {
        // The source is a member and lives until the fixture is destroyed, but the global
        // localization must let go of it before the next test adds its own.
        platform::Localization::removeSource(source);
        platform::Localization::reset();
        // One test switches to nl-NL; an empty name sets the culture back for those that follow.
        engine::Culture::setCurrent("");
        ScreenFixture::TearDown();
        engine::Log::setEcho(true);
    }

    // The menu in the root scene, shown once the app has loaded, at the device's position.
    void showMenu() {
        // Set before the menu is built, so the position is already known when the retailers are
        // sorted by distance. Tests that change the records do so before calling this, for the
        // same reason.
        platform::LocationProviders::device().setPosition({HERE_LAT, HERE_LNG});
        running->scenes().registerBuilder("Root", [this](engine::Scene&) {
            logic = MenuLayer::build(*running, container, std::make_shared<Generics::Events::GameEvent>());
        });
        running->scenes().loadRoot("Root");
        logic->gameObject()->transform().parent()->gameObject().setActive(true);
        running->step(2);
        // The panel exists only after the scene has been built, so the controller is looked up
        // last; rows() and names() depend on it.
        controller = object(std::string(RetailersLayer::PANEL))->getComponent<RetailerController>();
    }
    // Clicks a button found by its object's name and steps twice so that the effects are in place
    // on return. A failed ASSERT here ends this helper, not the test that called it.
    void tap(const std::string& name) {
        engine::GameObject* go = object(name);
        ASSERT_NE(go, nullptr) << name;
        ASSERT_TRUE(go->getComponent<engine::Button>()->click()) << name;
        running->step(2);
    }
    // Leaves out rows that are marked for destruction but still attached, which would otherwise be
    // counted beside the new ones after a rebuild.
    std::vector<RetailerDuoPanel*> rows() const {
        std::vector<RetailerDuoPanel*> out;
        for (engine::Transform* child : controller->parentTransform->transform().children()) {
            if (!child->gameObject().isPendingDestroy()) out.push_back(child->gameObject().getComponent<RetailerDuoPanel>());
        }
        return out;
    }
    // The controller's list after sorting and filtering, independent of how it is split into rows.
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& holder : controller->listed()) out.push_back(holder->retailer.name);
        return out;
    }
    // The labels as displayed, in capitals, without the fixed all-retailers button and without
    // buttons waiting to be destroyed.
    std::vector<std::string> categoryButtons() const {
        std::vector<std::string> out;
        for (engine::Transform* child : object("Options")->transform().children()) {
            if (child->gameObject().name() != "AllRetailers" && !child->gameObject().isPendingDestroy()) {
                out.push_back(child->gameObject().getComponentInChildren<engine::TextLabel>(true)->text());
            }
        }
        return out;
    }
    // A missing label gives "(none)", so a comparison fails with readable output instead of a
    // crash.
    static std::string text(engine::TextLabel* label) { return label ? label->text() : "(none)"; }
    std::string lastOpened() const {
        const auto& opened = running->application().openedURLs();
        return opened.empty() ? std::string() : opened.back();
    }

    platform::LanguageSource source;
    MenuLogic* logic = nullptr;
    RetailerController* controller = nullptr;
};

TEST_F(RetailersScreenTest, CategoriesAreTheDistinctTrimmedPiecesWithoutEmptyOnes) {
    // Subtypes are split at commas, trimmed and kept in order of first appearance. "B ,c" gives
    // "B" and "c"; the last case yields "Bar" once, as its other pieces are blank or repeated.
    const struct {
        std::vector<std::string> subtypes;
        std::vector<std::string> categories;
    } cases[] = {
        {{"Food, Drinks", "Drinks"}, {"Food", "Drinks"}},
        {{"a", "b", "B ,c"}, {"a", "b", "B", "c"}},
        {{"Bar,", " , ,Bar", ""}, {"Bar"}},
    };
    for (const auto& c : cases) {
        std::vector<RetailerHolder> retailers;
        for (const auto& subtype : c.subtypes) retailers.push_back(retailer(1, "R", subtype, 0.0));
        EXPECT_EQ(RetailersEnabler::categories(retailers), c.categories) << c.subtypes.front();
    }
}

TEST_F(RetailersScreenTest, RowsPairTheRetailersNearestFirstAndTheCategoriesFilterBySubstring) {
    showMenu();
    EXPECT_TRUE(object(std::string(RetailersLayer::ENTRY))->activeSelf());
    // Categories follow the app's order, not the distance: "bar" from Bistro, "Barbecue" from
    // Grillhuis, then "Bar" and "Drinks" from Kroeg. Capitals make the first and third look alike.
    EXPECT_EQ(categoryButtons(), (std::vector<std::string>{"BAR", "BARBECUE", "BAR", "DRINKS"}))
        << "a trailing comma makes no blank button; Bar and bar are two categories";
    tap(std::string(RetailersLayer::ENTRY));
    EXPECT_TRUE(object(std::string(RetailersLayer::PANEL))->activeInHierarchy());
    EXPECT_EQ(text(object("Selection")->getComponent<engine::TextLabel>()), "ALLE WINKELS");

    EXPECT_EQ(names(), (std::vector<std::string>{"Kroeg", "Grillhuis", "Bistro"}));
    EXPECT_EQ(container->getRetailers()[0].retailer.name, "Bistro") << "the app record keeps its own order";
    const auto shown = rows();
    // Each row has two slots, so three retailers need two rows.
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(text(shown[0]->rhText[0].get()), "Kroeg");
    // An offset of 0.004 degrees is about 445 m, less than one whole kilometre.
    EXPECT_EQ(text(shown[0]->distText[0].get()), "0 km");
    const float metres = GeoUtils::distanceInMeters(HERE_LAT, HERE_LNG, HERE_LAT + NEARLY_3_KM, HERE_LNG);
    // Guards the constant: the distance must lie just under 3 km, or the "2 km" expected below
    // would not show that kilometres are cut off and not rounded.
    ASSERT_GT(metres, 2990.0f);
    ASSERT_LT(metres, 3000.0f);
    EXPECT_EQ(text(shown[0]->distText[1].get()), "2 km");
    EXPECT_EQ(text(shown[1]->rhText[0].get()), "Bistro");
    EXPECT_FALSE(shown[1]->rhImages[1]->gameObject()->activeSelf()) << "three retailers leave the last slot hidden";
    EXPECT_EQ(shown[1]->rhs[1], nullptr);
    // The rows' colour setters follow the app's colour.
    auto* band = shown[0]->gameObject()->getComponentInChildren<ImageColorSetter>(true)->gameObject()->getComponent<engine::Image>();
    EXPECT_EQ(engine::ColorUtility::toHtmlStringRGB(band->color()), "FF0080");
    // The rows already exist at this point, so the colour has to reach them and not just rows
    // built later.
    controller->OnChangeColor("#00FF00");
    EXPECT_EQ(engine::ColorUtility::toHtmlStringRGB(band->color()), "00FF00");

    // The second "BAR" is "Bar": Barbecue matches it, bar does not.
    auto* dropdown = object("Dropdown")->getComponent<DropdownController>();
    // Opens the drop-down first, so that the "Close" state at the end is a real change caused by
    // the choice.
    dropdown->OnDropdownClick();
    running->step(2);
    // Child 0 is the all-retailers button, so child 3 is the third category, "Bar". The match
    // respects case: it is found in "Bar, Drinks" and "Barbecue," but not in "bar".
    object("Options")->transform().child(3)->gameObject().getComponent<engine::Button>()->click();
    running->step(2);
    EXPECT_EQ(names(), (std::vector<std::string>{"Kroeg", "Grillhuis"}));
    // Two retailers are left, which fit in one row.
    EXPECT_EQ(rows().size(), 1u) << "the list is rebuilt from scratch";
    EXPECT_EQ(text(object("Selection")->getComponent<engine::TextLabel>()), "BAR");
    EXPECT_EQ(object("Dropdown")->getComponent<engine::Animator>()->getCurrentAnimatorStateInfo(0).name, "Close");

    // Enabling the menu again replaces the category buttons instead of adding to them.
    logic->gameObject()->setActive(false);
    // Enabling runs the category set-up a second time; eight buttons would mean that the old ones
    // were kept.
    logic->gameObject()->setActive(true);
    running->step(2);
    EXPECT_EQ(categoryButtons().size(), 4u);
}

TEST_F(RetailersScreenTest, TheDetailPanelsLinksAndTheDiscountToggle) {
    // This culture writes a decimal comma. Numbers formatted with it would put extra commas in the
    // route link, where a comma separates latitude from longitude.
    engine::Culture::setCurrent("nl-NL");
    // Indices follow the app's order, so 2 is Kroeg and 1 is Grillhuis, although Kroeg comes first
    // on the screen.
    container->serverApp->retailers[2].retailer.website = "www.kroeg.example";
    container->serverApp->retailers[1].retailer.website = "file:///http";
    container->serverApp->retailers[1].discount.discount.info.clear();
    showMenu();
    tap(std::string(RetailersLayer::ENTRY));
    const auto shown = rows();
    ASSERT_EQ(shown.size(), 2u);

    // Row 0, slot 0 is the nearest retailer, Kroeg.
    ASSERT_TRUE(shown[0]->rhButtons[0]->click());
    running->step(2);
    EXPECT_TRUE(object(std::string(RetailersLayer::DETAIL))->activeInHierarchy()) << "OnRetailerClick opens the detail";
    EXPECT_EQ(text(controller->detailTitle.get()), "Kroeg");
    // Address, city, an empty line and then the info. The space after the city is part of the
    // expected text.
    EXPECT_EQ(controller->m_DetailTextController->m_HTMLInput, "Kade 1\nHavenstad \n\nInfo Kroeg");
    EXPECT_TRUE(controller->m_DiscountButton->gameObject()->activeSelf());
    tap("CallButton");
    EXPECT_EQ(lastOpened(), "tel://0100-123401");
    tap("WebsiteButton");
    EXPECT_EQ(lastOpened(), "http://www.kroeg.example");
    EXPECT_EQ(container->getRetailers()[2].retailer.website, "http://www.kroeg.example");
    tap("RouteButton");
    // The latitude is 53.2102 plus the 0.004 degrees of Kroeg, giving 53.2142.
    EXPECT_EQ(lastOpened(), "https://www.google.com/maps/dir/?api=1&destination=53.2142,4.9795")
        << "coordinates in the invariant form under nl-NL";

    // The discount and back, twice over.
    for (int round = 0; round < 2; ++round) {
        tap("DiscountButton");
        EXPECT_EQ(text(controller->detailTitle.get()), "Korting 1");
        EXPECT_EQ(controller->m_DetailTextController->m_HTMLInput, "Tien procent");
        EXPECT_EQ(text(controller->m_DiscountButton->gameObject()->getComponentInChildren<engine::TextLabel>()), "Sluit korting");
        tap("DiscountButton");
        EXPECT_EQ(text(controller->detailTitle.get()), "Kroeg");
        EXPECT_EQ(controller->m_DetailTextController->m_HTMLInput, "Info Kroeg");
        EXPECT_EQ(text(controller->m_DiscountButton->gameObject()->getComponentInChildren<engine::TextLabel>()), "Bekijk korting");
    }
    EXPECT_TRUE(engine::Log::contains("has no image on the device")) << "the discount picture is not on the device";

    // The right slot: no discount text hides the button; a website that only names http
    // somewhere is refused by the opener.
    ASSERT_TRUE(shown[0]->rhButtons[1]->click());
    running->step(2);
    EXPECT_EQ(text(controller->detailTitle.get()), "Grillhuis");
    EXPECT_FALSE(controller->m_DiscountButton->gameObject()->activeSelf());
    // Compares counts because lastOpened() would still return the earlier route link and could not
    // show that nothing new was opened.
    const std::size_t opened = running->application().openedURLs().size();
    tap("WebsiteButton");
    EXPECT_EQ(running->application().openedURLs().size(), opened);
    EXPECT_TRUE(engine::Log::contains("Not opening the URL"));
}

TEST_F(RetailersScreenTest, PicturesLoadOnceARowIsInViewAndStayWhereStillShown) {
    for (const RetailerHolder& holder : container->getRetailers()) {
        // The sizes identify the pictures later on: a retailer's is 4 wide, a discount's 3.
        downloaded(holder.image.url, 4, 2);
        downloaded(holder.discount.image.url, 3, 3);
    }
    showMenu();
    // The list scrolled far down: no row is on screen.
    auto* content = controller->parentTransform.get();
    // Scrolled away before the screen opens, so the rows are out of view from their first frame
    // and have no chance to load.
    content->setAnchoredPosition({0.0f, -4000.0f});
    tap(std::string(RetailersLayer::ENTRY));
    // Ten steps leave time for a load to happen, which makes the missing texture meaningful.
    running->step(10);
    auto shown = rows();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0]->rhImages[0]->texture(), nullptr) << "a row out of view loads nothing";

    content->setAnchoredPosition({0.0f, 0.0f});
    // Waits for the second row, up to 60 steps, and then checks both rows, since the wait itself
    // does not fail when it runs out.
    running->stepUntil([&] { return shown[1]->rhImages[0]->texture() != nullptr; }, 60);
    ASSERT_NE(shown[0]->rhImages[0]->texture(), nullptr);
    ASSERT_NE(shown[1]->rhImages[0]->texture(), nullptr);
    EXPECT_EQ(shown[1]->rhImages[0]->texture()->width(), 4);

    // The detail shows the row's own texture; the discount's picture replaces only the
    // detail's hold on it.
    ASSERT_TRUE(shown[0]->rhButtons[0]->click());
    running->step(2);
    // Kept for comparing identity: the detail has to show this very texture, not a second copy of
    // the same picture.
    const auto rowTexture = shown[0]->rhImages[0]->texture();
    EXPECT_EQ(controller->detailImage->texture(), rowTexture);
    tap("DiscountButton");
    // The discount picture does not have to be there right after the tap, so this waits until the
    // detail has let go of the row's texture; the width of 3 then tells which picture replaced it.
    running->stepUntil([&] { return controller->detailImage->texture() != rowTexture; }, 60);
    EXPECT_EQ(controller->detailImage->texture()->width(), 3);
    EXPECT_EQ(shown[0]->rhImages[0]->texture(), rowTexture) << "the row still shows its picture";

    // A disabled row lets go of its pictures; the detail keeps what it shows.
    ASSERT_TRUE(shown[1]->rhButtons[0]->click());
    running->step(2);
    const auto bistro = controller->detailImage->texture();
    ASSERT_NE(bistro, nullptr);
    shown[1]->gameObject()->setActive(false);
    EXPECT_EQ(shown[1]->rhImages[0]->texture(), nullptr);
    // The detail took its picture from the row, yet it must stay valid after the row has dropped
    // its own hold.
    EXPECT_EQ(controller->detailImage->texture(), bistro);
    EXPECT_EQ(bistro->width(), 4);
}

TEST_F(RetailersScreenTest, AnAppWithoutRetailersHidesTheEntry) {
    // Cleared before the menu is built, because the entry's visibility and the category buttons
    // are worked out from the records when it is enabled.
    container->serverApp->retailers.clear();
    showMenu();
    EXPECT_FALSE(object(std::string(RetailersLayer::ENTRY))->activeSelf());
    EXPECT_TRUE(categoryButtons().empty());
}

}  // namespace
