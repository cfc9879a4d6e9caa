/*
 * Tests the HTML report twice over: as text, for escaping and self-containment, and as a live
 * page, by letting headless Chromium run its scripts and print the resulting DOM. Both use the
 * same sample report. In the browser test a URL fragment works the filter in place of clicks, and
 * the rows are counted in the printed markup. That test needs the chromium and timeout commands,
 * and fails rather than skips without them.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <map>
#include <regex>
#include <string>

#include "app/check/CheckReport.h"
#include "app/check/HtmlReport.h"
#include "tests/support/TempDir.h"

namespace {

// A report with findings of both severities and two kinds, one of them carrying markup.
CheckReport sampleReport() {
    // Each severity has two findings, one of them of the media kind. Filtering by media thus takes
    // one row from each severity, which tells it apart from filtering by severity.
    CheckReport report;
    report.bundle = "com.havenstad.broken";
    const RecordPath app = RecordPath::app(report.bundle);
    report.error(CheckFinding::MEDIA, app.child("route", 9001) / "image", "http://127.0.0.1/x.png", "does not decode");
    report.error(CheckFinding::PRICE, app.child("route", 9003), "", "the price \"2,50\" <img src=x onerror=alert(1)>");
    report.warning(CheckFinding::MEDIA, app.child("route", 9001) / "audio", "", "above the limit");
    report.warning(CheckFinding::GEOGRAPHY, app.child("app POI", 94001), "", "outside the app's bounds");
    report.unpublished.push_back({9004, "Nog niet af", (app.child("route", 9004)).text()});
    // The 3 and 0 come out as "3 POIs, 0 navigation points"; the "2 findings" beside them are the
    // two recorded above with paths below route 9001.
    report.routes.push_back({9001, "Kapotte media", app.child("route", 9001).text(), 3, 0});
    return report;
}

// The page's DOM after its scripts ran, as Debian's chromium prints it headless. The
// browser reaches nothing: the page is a local file and any request of its own goes to a
// proxy on 127.0.0.1 that is not there.
std::string renderedDom(const std::filesystem::path& page, const std::string& fragment, const std::filesystem::path& profile) {
    // The paths and the fragment stand between single quotes in a shell command, so they must not
    // contain one. The time limit ends a browser that hangs, which would otherwise block the read
    // below; its error output is dropped.
    const std::string command = "timeout 60 chromium --headless --no-sandbox --disable-gpu --no-first-run "
                                "--disable-background-networking --disable-component-update --disable-sync "
                                "--disable-default-apps --proxy-server=127.0.0.1:9 --user-data-dir='" +
                                profile.string() + "' --dump-dom 'file://" + page.string() + fragment + "' 2>/dev/null";
    // Stays empty when the command cannot run, so the caller has to check that a page came back.
    std::string dom;
    if (FILE* out = popen(command.c_str(), "r")) {
        std::array<char, 4096> buffer{};
        while (std::size_t n = fread(buffer.data(), 1, buffer.size(), out)) dom.append(buffer.data(), n);
        pclose(out);
    }
    return dom;
}

// severity -> (rows shown, rows hidden)
std::map<std::string, std::pair<int, int>> rows(const std::string& dom) {
    std::map<std::string, std::pair<int, int>> counts;
    // Relies on the class coming first and data-severity straight after it; other attributes may
    // follow in any order up to the end of the tag.
    const std::regex row(R"re(<tr class="finding [a-z]+" data-severity="([a-z]+)"[^>]*>)re");
    for (auto it = std::sregex_iterator(dom.begin(), dom.end(), row); it != std::sregex_iterator(); ++it) {
        const bool hidden = it->str().find("hidden") != std::string::npos;
        // A severity seen for the first time starts at {0, 0}, and the names bind to the pair
        // inside the map, so the increment lands there.
        auto& [shown, gone] = counts[(*it)[1]];
        (hidden ? gone : shown)++;
    }
    return counts;
}

TEST(HtmlReportTest, ThePageIsSelfContainedAndEscapesTheContent) {
    const std::string page = HtmlReport::page(sampleReport());
    EXPECT_EQ(page.find("<script src"), std::string::npos);
    EXPECT_EQ(page.find("<link"), std::string::npos);
    EXPECT_EQ(page.find("<img src=x"), std::string::npos);
    EXPECT_NE(page.find("&lt;img src=x onerror=alert(1)&gt;"), std::string::npos);
    EXPECT_NE(page.find("default-src 'none'"), std::string::npos);
    // Each checked route has its section with the findings below it.
    EXPECT_NE(page.find("<section class=\"route\" id=\"route-9001\">"), std::string::npos);
    EXPECT_NE(page.find("3 POIs, 0 navigation points; 2 findings"), std::string::npos) << page;

    // A route's map picture is part of the page, inside its section.
    const std::string pictured = HtmlReport::page(sampleReport(), {{9001, std::string("\x89PNG\r\n", 6)}});
    const auto section = pictured.find("id=\"route-9001\"");
    // The six bytes given above make exactly eight Base64 characters, without padding.
    const auto image = pictured.find("<img class=\"map\" alt=\"Map of route 9001\" src=\"data:image/png;base64,iVBORw0K\">");
    EXPECT_NE(image, std::string::npos) << pictured;
    EXPECT_LT(section, image);
    EXPECT_LT(image, pictured.find("</section>", section));
}

TEST(HtmlReportBrowserTest, TheSeverityFilterHidesAndShowsRowsInARealBrowser) {
    testsupport::TempDir dir("quon-report");
    const auto file = dir.write("report.html", HtmlReport::page(sampleReport()));
    struct Case {
        const char* fragment;
        std::pair<int, int> errors, warnings;  // (shown, hidden)
    };
    // Naming a filter twice switches it back on. With "warning,media" both warnings go, the media
    // one counted once though both filters hide it; of the errors only the media one goes and the
    // price stays, hence {1, 1}.
    const Case cases[] = {
        {"", {2, 0}, {2, 0}},
        {"#toggle=error", {0, 2}, {2, 0}},
        {"#toggle=error,error", {2, 0}, {2, 0}},
        {"#toggle=warning,media", {1, 1}, {0, 2}},
    };
    for (const Case& c : cases) {
        const std::string dom = renderedDom(file, c.fragment, dir / "profile");
        ASSERT_NE(dom.find("</html>"), std::string::npos) << "chromium printed no page (is it installed?)";
        auto counts = rows(dom);
        EXPECT_EQ(counts["error"], c.errors) << c.fragment;
        EXPECT_EQ(counts["warning"], c.warnings) << c.fragment;
        // The page's own counter must agree with the rows: for "#toggle=warning,media" that is 1 +
        // 0 = 1.
        const int shown = c.errors.first + c.warnings.first;
        EXPECT_NE(dom.find("<span id=\"shown\">" + std::to_string(shown) + "</span>"), std::string::npos) << c.fragment;
    }
}

}  // namespace
