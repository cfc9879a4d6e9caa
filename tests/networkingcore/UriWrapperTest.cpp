/*
 * Checks how a UriWrapper gets its address, size and date from each kind of constructor argument.
 * A missing or unreadable date becomes unknownTime() and the address is kept, so bad text from a
 * server does not make construction fail. Date texts are also read by the current culture, which
 * is shared state: the test that sets it puts it back.
 */
#include "networkingcore/UriWrapper.h"

#include <gtest/gtest.h>

#include <chrono>

#include "engine/culture/Culture.h"

using RerivavOveda::NetworkingCore::Classes::UriWrapper;

namespace {

using namespace std::chrono;

TEST(UriWrapper, ConstructorsFillWhatTheyAreGiven) {
    engine::Uri url("https://cdn.example.org/a.png");
    UriWrapper sized(url, std::int64_t{1234});
    EXPECT_EQ(sized.location, url);
    EXPECT_EQ(sized.byteSize, 1234);
    EXPECT_EQ(sized.last_updated, UriWrapper::unknownTime());

    auto when = sys_days{year{2024} / 3 / 1} + hours{10};
    UriWrapper dated(url, time_point_cast<system_clock::duration>(when));
    EXPECT_EQ(dated.byteSize, 0);
    EXPECT_EQ(dated.last_updated, when);

    UriWrapper blank;
    EXPECT_TRUE(blank.location.empty());
    EXPECT_EQ(blank.last_updated, UriWrapper::unknownTime());
}

TEST(UriWrapper, ParsesDateTextsAndKeepsUnknownForTheRest) {
    engine::Uri url("https://cdn.example.org/a.png");
    auto expected = sys_days{year{2019} / 5 / 14} + hours{9} + minutes{38} + seconds{46};
    // All five name one instant: 11:38:46 at +02:00 is 09:38:46 UTC, and a text without a zone is
    // taken as UTC.
    for (const char* text : {"2019-05-14T09:38:46Z", "2019-05-14T09:38:46.000Z", "2019-05-14T11:38:46+02:00",
                             "2019-05-14 09:38:46", "05/14/2019 09:38:46"}) {
        EXPECT_EQ(UriWrapper(url, std::string_view(text)).last_updated, expected) << text;
    }
    // A valid date with text behind it is refused as a whole.
    for (const char* text : {"", "not a date", "2019-13-45T99:00:00Z", "2019-05-14T09:38:46Zjunk"}) {
        UriWrapper wrapper(url, std::string_view(text));
        EXPECT_EQ(wrapper.last_updated, UriWrapper::unknownTime()) << text;
        EXPECT_EQ(wrapper.location, url);
    }
}

TEST(UriWrapper, ReadsTheCurrentCulturesDefaultText) {
    engine::Uri url("https://cdn.example.org/a.png");
    auto expected = sys_days{year{2019} / 5 / 14} + hours{9} + minutes{38} + seconds{46};
    ASSERT_TRUE(engine::Culture::setCurrent("nl"));
    EXPECT_EQ(UriWrapper(url, std::string_view("14-5-2019 09:38:46")).last_updated, expected);
    EXPECT_EQ(UriWrapper(url, std::string_view("2019-05-14T09:38:46Z")).last_updated, expected);
    // Without the Dutch culture the same day-first text no longer reads.
    engine::Culture::setCurrent("");
    EXPECT_EQ(UriWrapper(url, std::string_view("14-5-2019 09:38:46")).last_updated, UriWrapper::unknownTime());
}

}  // namespace
