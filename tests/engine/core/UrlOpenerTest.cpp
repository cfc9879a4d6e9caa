/*
 * Tests which links may be opened and how the opening program is started. UrlOpener::refusal
 * decides on the text alone and gives an empty string for a link that may open; openURL follows
 * that decision and records the opened ones. The second test starts a real script as a child
 * process and reads back what it received.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "tests/support/TempDir.h"

using namespace engine;

namespace {

TEST(UrlOpenerTest, OnlyWebAndPhoneLinksOpen) {
    struct Case {
        const char* url;
        bool opens;
    };
    // The scheme is matched without regard to case, and something must follow it, so "http:" is
    // refused. A line break refuses even an https link.
    const Case cases[] = {
        {"https://www.example.test/maps/search/?api=1&query=53.2,4.9", true},
        {"HTTP://example.test", true},
        {"tel://+31201234567", true},
        {"tel:0201234567", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"intent://scan/#Intent;scheme=zxing;end", false},
        {"www.example.test", false},
        {"http:", false},
        {"-o/tmp/x", false},
        {"https://example.test/\nforged line", false},
        {"", false},
    };
    testsupport::TempDir device("quon-url");
    Engine engine(device.path());
    std::size_t opened = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(UrlOpener::refusal(c.url).empty(), c.opens);
        EXPECT_EQ(engine.application().openURL(c.url), c.opens);
        if (c.opens) ++opened;
        EXPECT_EQ(engine.application().openedURLs().size(), opened);
    }
    EXPECT_TRUE(Log::contains("Not opening the URL, only http, https and tel links open: file:///etc/passwd", LogLevel::Warning));
    // The line break is logged as '?', so the refused text cannot begin a log line of its own.
    EXPECT_TRUE(Log::contains("https://example.test/?forged line", LogLevel::Warning));
}

TEST(UrlOpenerTest, TheProgramGetsTheUrlAsItsOneArgumentWithoutAShell) {
    testsupport::TempDir dir("quon-url-program");
    // The script writes its argument count and first argument to a file beside itself, so a URL
    // split at its space would show a count of 2.
    const auto script = dir.write("opener.sh", "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > \"$0.out\"\n");
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    UrlOpener opener;
    opener.setProgram(script.string());
    const std::string url = "https://example.test/?q=a;touch${IFS}pwned&x=$(id)|`id` b";
    const pid_t pid = opener.start(url);
    ASSERT_GT(pid, 0);
    int status = 0;
    // The output file is complete only once the child has ended; reading it earlier would race
    // with the script.
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    std::ifstream in(script.string() + ".out");
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), "1\n" + url + "\n");
    EXPECT_FALSE(std::filesystem::exists(dir / "pwned"));

    opener.setProgram((dir / "missing-program").string());
    // The result tells three outcomes apart: a positive process id, -1 with a logged error when
    // the program cannot be started, and 0 when no program is set.
    EXPECT_EQ(opener.start(url), -1);
    EXPECT_TRUE(Log::contains("Cannot start the URL opener", LogLevel::Error));
    opener.setProgram("");
    EXPECT_EQ(opener.start(url), 0);
}

}  // namespace
