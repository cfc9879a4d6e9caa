// quon routes on the sample server: the list as shown, its toggles, a category, the search
// and the location, as text and as one JSON document.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/tools/quon/QuonProcess.h"

using quontest::Outcome;

namespace {

class RoutesCommandTest : public quontest::SampleServerCommandTest {
protected:
    RoutesCommandTest() : SampleServerCommandTest("quon-routes") {}
    nlohmann::json json(std::vector<std::string> args) {
        args.insert(args.begin(), "routes");
        args.push_back("--json");
        Outcome run = app(args);
        EXPECT_EQ(run.status, 0) << run.err;
        return nlohmann::json::parse(run.out, nullptr, false);
    }
    // The names on show, sorted (without a location the order means little).
    static std::vector<std::string> names(const nlohmann::json& report, const std::string& kind = "") {
        std::vector<std::string> out;
        for (const auto& e : report["entries"]) {
            if (kind.empty() || e["kind"] == kind) out.push_back(e["name"]);
        }
        std::sort(out.begin(), out.end());
        return out;
    }
};

TEST_F(RoutesCommandTest, TheListIsShownNearestFirstWithItsFiltersAndSearch) {
    // At the harbour's first starting point: its routes are 0.0 km away and come first
    // after what is nearer still.
    Outcome text = app({"routes", "--location", "53.2101,4.9781"});
    ASSERT_EQ(text.status, 0) << text.err;
    EXPECT_NE(text.out.find("route     0.0 km  Havenwandeling"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("retailer  0.1 km  Café De Meeuw"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("locaties\n"), std::string::npos) << text.out;

    const auto all = json({"--location", "53.2101,4.9781"});
    ASSERT_FALSE(all.is_discarded());
    const std::size_t count = all["entries"].size();
    EXPECT_EQ(all["count"], std::to_string(count) + " locaties");
    EXPECT_EQ(all["entries"][0]["distance_km"], "0.0");

    const auto walking = json({"--no-walking"});
    for (const auto& e : walking["entries"]) EXPECT_NE(e["name"], "Havenwandeling");
    EXPECT_EQ(names(walking, "route").size(), names(all, "route").size() - 4) << "the four walking routes are out";

    // Boekhandel Het Anker is a shop and serves coffee ("winkel, horeca").
    EXPECT_EQ(names(json({"--category", "HORECA"}), "retailer"),
              (std::vector<std::string>{"Boekhandel Het Anker", "Café De Meeuw"}));
    EXPECT_TRUE(names(json({"--no-retailers", "--no-app-pois"}), "retailer").empty());
    EXPECT_EQ(names(json({"--search", "HAVEN"})), (std::vector<std::string>{"Havenwandeling", "Maritiem Museum Havenstad", "Station Havenstad"}));

    Outcome unknown = app({"routes", "--category", "bakker"});
    EXPECT_EQ(unknown.status, 2);
    EXPECT_NE(unknown.err.find("it has: horeca, winkel, cultuur"), std::string::npos) << unknown.err;
    EXPECT_EQ(app({"routes", "--no-routes", "--no-car"}).status, 2) << "--no-routes already switches every kind off";
}

}  // namespace
