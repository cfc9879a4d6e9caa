// The events calendar in its scene: rows, their templates and colours, and the detail view.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/scenes/EventsScene.h"
#include "app/screens/events/CalendarController.h"
#include "app/screens/events/CalendarListItemController.h"
#include "engine/culture/Culture.h"
#include "engine/ui/Button.h"
#include "engine/ui/ColorUtility.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/TextLabel.h"
#include "tests/app/screens/ScreenFixture.h"

namespace {

// The dates stay plain strings, so a test can pass unparsable or empty ones. The address is the
// same for each event and holds spaces and an ampersand, which the map link has to escape. Without
// an image argument the url stays empty, which is the case of an event with no picture.
EventHolder event(std::string name, std::string start, std::string end, std::string image = {}) {
    EventHolder holder;
    holder.eventDetails.name = std::move(name);
    holder.eventDetails.start_date = std::move(start);
    holder.eventDetails.end_date = std::move(end);
    holder.eventDetails.location_address = "Kade 3 & 4";
    holder.eventDetails.location_city = "Havenstad";
    holder.eventDetails.info_text = "<p>Muziek</p>";
    holder.image.url = std::move(image);
    return holder;
}

class CalendarScreenTest : public ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        // The culture is shared by the whole process. It gives the dates below their
        // day-month-year form without leading zeros, and TearDown resets it so that Dutch formats
        // don't reach later tests.
        engine::Culture::setCurrent("nl-NL");
        container->defaultColor = {1.0f, 0.0f, 0.5f, 1.0f};
    }
    void TearDown() override {
        engine::Culture::setCurrent("");
        ScreenFixture::TearDown();
    }
    // Rows come in child order under Content and are read anew on each call. The scene has to be
    // open first, since a missing Content object is not checked for.
    std::vector<engine::GameObject*> rows() {
        std::vector<engine::GameObject*> out;
        for (engine::Transform* child : object("Content")->transform().children()) out.push_back(&child->gameObject());
        return out;
    }
    static std::string text(engine::GameObject* root, const std::string& child) {
        return root->transform().find(child)->gameObject().getComponent<engine::TextLabel>()->text();
    }
    CalendarController* calendar() { return object("CalendarCanvas")->getComponent<CalendarController>(); }
};

// The placeholder is itself a child of Content, so an empty calendar counts one row, not zero.
TEST_F(CalendarScreenTest, NoEventsShowOnlyThePlaceholder) {
    open<EventsScene>();
    ASSERT_EQ(rows().size(), 1u);
    EXPECT_EQ(rows()[0]->name(), "CalendarEmpty");
}

TEST_F(CalendarScreenTest, RowsAlternateAndTakeTheTemplateOfTheirImage) {
    const std::string image = "https://bucket.example/media/event%20one.png";
    // Written before the scene opens, so the picture is there when the rows are built. Its width
    // of 6 differs from the helper's default of 4, which lets the texture check below tell this
    // file apart.
    downloaded(image, 6, 3);
    // The first and third events have a picture and take the large template; the middle one has
    // none. It also has one bad date beside a good one, to show that a single failure is enough to
    // leave the whole span unset.
    container->serverApp->events = {event("Havenfestival", "2027-06-18T12:00:00Z", "2027-06-20T23:00:00Z", image),
                                    event("Vismarkt", "morgen", "2027-07-09T23:30:00Z"),
                                    event("Vuurtoren", "2027-08-01T10:00:00Z", "2027-08-01T12:00:00Z", image)};
    open<EventsScene>();
    running->step(2);
    const auto shown = rows();
    ASSERT_EQ(shown.size(), 3u);
    const std::vector<std::string> templates = {"CalendarListItemLarge", "CalendarListItem", "CalendarListItemLarge"};
    for (std::size_t i = 0; i < shown.size(); ++i) {
        auto* item = shown[i]->getComponent<CalendarListItemController>();
        EXPECT_EQ(shown[i]->name(), templates[i]);
        // Rows 0 and 2 take the even colour and row 1 the odd one, whichever template they come
        // from.
        EXPECT_EQ(item->m_BackgroundImage->color(), i % 2 == 0 ? item->m_EvenColor : item->m_OddColor) << i;
    }
    EXPECT_TRUE(engine::Log::contains("Index0: True"));
    EXPECT_TRUE(engine::Log::contains("Index1: False"));
    EXPECT_EQ(text(shown[0], "Title"), "Havenfestival");
    // The end is 23:00 UTC on the 20th. A shift to UTC+2 would make it 01:00 on the 21st, so the
    // expected date is the one written in the string.
    EXPECT_EQ(text(shown[0], "DateSpan"), "18-6-2027 - 20-6-2027");
    EXPECT_EQ(text(shown[1], "DateSpan"), "Datum") << "unparsable dates keep the template's text";
    EXPECT_TRUE(engine::Log::contains("Failed to parse time"));
    ASSERT_TRUE(shown[0]->getComponentInChildren<engine::RawImage>(true)->texture());
    EXPECT_EQ(shown[0]->getComponentInChildren<engine::RawImage>(true)->texture()->width(), 6);
    // The colour setters of every row got the app's colour.
    EXPECT_EQ(calendar()->m_TextColorSetters.size(), 3u);
    EXPECT_EQ(calendar()->m_ImageColorSetter.size(), 3u);
    // The default colour set in SetUp as hex: 1.0 gives FF, 0.0 gives 00, and 0.5 x 255 = 127.5
    // rounds up to 128, which is 80.
    EXPECT_EQ(shown[2]->transform().find("Title")->gameObject().getComponent<engine::TextLabel>()->color(),
              engine::ColorUtility::parseHtmlString("#FF0080"));
}

TEST_F(CalendarScreenTest, TheDetailShowsWhatAnEventHasAndLinksToItsAddress) {
    const std::string image = "https://bucket.example/media/event.png";
    downloaded(image);
    container->serverApp->events = {event("Havenfestival", "2027-06-18T12:00:00Z", "2027-06-20T23:00:00Z", image),
                                    event("Zonder alles", "", "")};
    open<EventsScene>();
    // The panel exists from the start but is inactive. The pointer is kept for the whole test, as
    // both events are shown in this one object.
    engine::GameObject* detail = object("Detail");
    EXPECT_FALSE(detail->activeSelf());
    const auto shown = rows();
    ASSERT_EQ(shown.size(), 2u);

    EXPECT_TRUE(shown[0]->transform().find("MoreInfoButton")->gameObject().getComponent<engine::Button>()->click());
    running->step(2);
    EXPECT_TRUE(detail->activeSelf());
    EXPECT_EQ(text(detail, "Title"), "Havenfestival");
    EXPECT_EQ(text(detail, "Time"), "12:00 - 23:00");
    EXPECT_EQ(text(detail, "Date"), "18-6-2027 - 20-6-2027");
    EXPECT_EQ(text(detail, "Location"), "Kade 3 & 4, Havenstad");
    EXPECT_TRUE(detail->transform().find("HeaderImage")->gameObject().getComponent<engine::RawImage>()->texture());

    auto* navigate = detail->transform().find("NavigateButton")->gameObject().getComponent<engine::Button>();
    EXPECT_TRUE(navigate->click());
    ASSERT_EQ(running->application().openedURLs().size(), 1u);
    // Only the street address goes into the link, not the city shown in the label. Spaces become
    // %20 and the ampersand %26; left as it is, the ampersand would end the destination parameter
    // after "Kade 3 ".
    EXPECT_EQ(running->application().openedURLs()[0],
              "https://www.google.com/maps/dir/?api=1&destination=Kade%203%20%26%204");

    // An event without image or dates after a full one: nothing of the first stays.
    EXPECT_TRUE(shown[1]->transform().find("MoreInfoButton")->gameObject().getComponent<engine::Button>()->click());
    running->step(2);
    EXPECT_EQ(text(detail, "Title"), "Zonder alles");
    // Empty dates clear these fields. The row in the test above behaves differently: it keeps its
    // template's text when a date can't be parsed.
    EXPECT_EQ(text(detail, "Time"), "");
    EXPECT_EQ(text(detail, "Date"), "");
    EXPECT_FALSE(detail->transform().find("HeaderImage")->gameObject().getComponent<engine::RawImage>()->texture());
    EXPECT_TRUE(navigate->click());
    // One page from each of the two clicks. A listener left over from the first event would open a
    // third.
    EXPECT_EQ(running->application().openedURLs().size(), 2u) << "one listener: the earlier event's is gone";
}

}  // namespace
