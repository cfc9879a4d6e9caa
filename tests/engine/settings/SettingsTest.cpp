/*
 * Checks how Settings merges four layers of string values: built-in defaults, TOML text,
 * environment variables and command-line overrides, from weakest to strongest. Tests fill the
 * layers they need on a local Settings object and then read through get or the typed getters,
 * which convert the winning text. Bad input is judged by two signals together, the returned value
 * and the captured log.
 */
#include "engine/settings/Settings.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <fstream>

#include "engine/core/Log.h"

namespace fs = std::filesystem;
using engine::Log;
using engine::LogLevel;
using engine::Settings;

namespace {

class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "quon-settings-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        Log::setEcho(false);
        Log::clearCaptured();
    }
    void TearDown() override {
        // The environment belongs to the whole process, so variables left set would leak into
        // later tests. setEnv records each name for this loop.
        for (const auto& name : env_) unsetenv(name.c_str());
        Log::setEcho(true);
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    void setEnv(const std::string& key, const std::string& value) {
        // The variable name comes from the same mapping that the first test pins to literal names,
        // so tests that use setEnv can speak in setting keys.
        std::string name = Settings::environmentName(key);
        env_.push_back(name);
        setenv(name.c_str(), value.c_str(), 1);
    }
    fs::path writeFile(const std::string& name, const std::string& text) {
        fs::path file = dir_ / name;
        // The temporary stream is destroyed at the end of the statement, so the text is flushed
        // and the file closed before a caller loads it.
        std::ofstream(file) << text;
        return file;
    }

    fs::path dir_;
    std::vector<std::string> env_;
};

TEST_F(SettingsTest, EnvironmentNames) {
    EXPECT_EQ(Settings::environmentName("route.api_url"), "QUON_ROUTE_API_URL");
    // The mapping upper-cases the key, turns dots and dashes into underscores and adds the prefix.
    // Keys that differ only in those characters therefore share one variable.
    EXPECT_EQ(Settings::environmentName("storage.domain"), "QUON_STORAGE_DOMAIN");
    EXPECT_EQ(Settings::environmentName("map.web-base"), "QUON_MAP_WEB_BASE");
}

// Each row sets the key in the layers marked and expects the strongest one to win.
TEST_F(SettingsTest, PrecedenceDefaultFileEnvironmentCommandLine) {
    struct Row {
        bool byDefault, inFile, inEnv, onCommandLine;
        std::optional<std::string> expected;
    };
    const std::vector<Row> rows = {
        {false, false, false, false, std::nullopt},
        {true, false, false, false, "default"},
        {true, true, false, false, "file"},
        {false, true, false, false, "file"},
        {true, true, true, false, "env"},
        {true, false, true, false, "env"},
        {true, true, true, true, "cli"},
        {false, false, false, true, "cli"},
        {true, true, false, true, "cli"},
    };
    int n = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(n);
        // Each row needs its own key, because variables set by earlier rows stay until TearDown.
        // With a shared key, the row for default, file and command line would still see "env" from
        // the rows before it.
        std::string section = "precedence" + std::to_string(n++);
        std::string key = section + ".api_url";
        Settings settings;
        if (row.byDefault) settings.setDefault(key, "default");
        // Rows without a file value load empty text, which must count as a valid file with no
        // keys.
        ASSERT_TRUE(settings.loadText(row.inFile ? "[" + section + "]\napi_url = \"file\"\n" : "", "test.toml"));
        if (row.inEnv) setEnv(key, "env");
        if (row.onCommandLine) {
            EXPECT_TRUE(settings.setOverride(key + "=cli"));
        }
        EXPECT_EQ(settings.get(key), row.expected);
        EXPECT_EQ(settings.getOr(key, "fallback"), row.expected.value_or("fallback"));
    }
}

// Nested tables become dotted keys, such as storage.s3.region, and scalars of each kind are
// available as text: 30 reads as "30" and the date as "2026-12-22". An array has no single text
// form, so it is left out of get and keys with a warning, yet the load still succeeds. The
// expected keys are in sorted order, not file order.
TEST_F(SettingsTest, FileValuesOfEveryScalarKind) {
    fs::path file = writeFile("quon.toml", R"(
title = "top level"
[route]
api_url = "https://routes.example.test/v2/"
access_token = "abc=def"
[storage.s3]
region = "eu-west-1"
[frames]
target = 30
scale = 0.5
headless = true
day = 2026-12-22
list = [1, 2]
)");
    Settings settings;
    ASSERT_TRUE(settings.load(file));
    EXPECT_EQ(settings.get("title"), "top level");
    EXPECT_EQ(settings.get("route.api_url"), "https://routes.example.test/v2/");
    EXPECT_EQ(settings.get("route.access_token"), "abc=def");
    EXPECT_EQ(settings.get("storage.s3.region"), "eu-west-1");
    EXPECT_EQ(settings.get("frames.target"), "30");
    EXPECT_EQ(settings.getInt("frames.target", 0), 30);
    EXPECT_EQ(settings.get("frames.scale"), "0.5");
    EXPECT_TRUE(settings.getBool("frames.headless", false));
    EXPECT_EQ(settings.get("frames.day"), "2026-12-22");
    EXPECT_EQ(settings.get("frames.list"), std::nullopt);
    EXPECT_TRUE(Log::contains("frames.list is not a single value", LogLevel::Warning));
    EXPECT_EQ(settings.keys(), (std::vector<std::string>{"frames.day", "frames.headless", "frames.scale", "frames.target",
                                                         "route.access_token", "route.api_url", "storage.s3.region", "title"}));
}

// An absent file counts as success and leaves the defaults in force, whereas text that does not
// parse returns false and logs the source name with the line of the fault.
TEST_F(SettingsTest, MissingFileIsNoErrorMalformedFileIs) {
    Settings settings;
    settings.setDefault("route.api_url", "built-in");
    EXPECT_TRUE(settings.load(dir_ / "absent.toml"));
    EXPECT_EQ(settings.get("route.api_url"), "built-in");

    ASSERT_TRUE(settings.load(writeFile("good.toml", "[route]\napi_url = \"from file\"\n")));
    // The first two lines are valid and the value is missing on the third, hence the ":3:"
    // expected in the log.
    fs::path bad = writeFile("bad.toml", "[route]\napi_url = \"from file\"\ntoken = \n");
    Log::clearCaptured();
    EXPECT_FALSE(settings.load(bad));
    // The place of the fault is in the log; the earlier file's values stay.
    EXPECT_TRUE(Log::contains(bad.string() + ":3:", LogLevel::Error));
    EXPECT_EQ(settings.get("route.api_url"), "from file");

    EXPECT_FALSE(settings.loadText("[route\nx = 1", "broken.toml"));
    EXPECT_TRUE(Log::contains("broken.toml:1:", LogLevel::Error));
    EXPECT_FALSE(settings.loadText("a = 1\na = 2\n", "dup.toml"));
    EXPECT_TRUE(Log::contains("dup.toml:2:", LogLevel::Error));
    // A directory exists but cannot be read as a file, so it does not get the leniency shown to a
    // missing one.
    EXPECT_FALSE(settings.load(dir_));
}

// An empty optional means that the text does not convert. Surrounding blanks, a leading sign and
// any letter case are accepted, but the whole text must fit: "12abc" and "3.5" are not cut down to
// an integer, and 99999999999 is refused because it exceeds the int range.
TEST_F(SettingsTest, TypedReadsFallBackWithAWarning) {
    struct Case {
        const char* text;
        std::optional<int> asInt;
        std::optional<bool> asBool;
    };
    const std::vector<Case> cases = {
        {"42", 42, std::nullopt},     {" -7 ", -7, std::nullopt},  {"+8", 8, std::nullopt},
        {"1", 1, true},               {"0", 0, false},             {"true", std::nullopt, true},
        {"FALSE", std::nullopt, false}, {"yes", std::nullopt, true}, {"off", std::nullopt, false},
        {"", std::nullopt, std::nullopt}, {"12abc", std::nullopt, std::nullopt}, {"3.5", std::nullopt, std::nullopt},
        {"99999999999", std::nullopt, std::nullopt}, {"+-5", std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Settings settings;
        settings.setOverride("x.value", c.text);
        Log::clearCaptured();
        // -100 is not the integer value of any case, so getting it back proves that the fallback
        // was used.
        EXPECT_EQ(settings.getInt("x.value", -100), c.asInt.value_or(-100));
        EXPECT_EQ(Log::contains("x.value is not an integer", LogLevel::Warning), !c.asInt);
        Log::clearCaptured();
        // Asked with both defaults, since a single call could not tell a parsed true from a
        // returned default of true.
        EXPECT_EQ(settings.getBool("x.value", true), c.asBool.value_or(true));
        EXPECT_EQ(settings.getBool("x.value", false), c.asBool.value_or(false));
        EXPECT_EQ(Log::contains("x.value is not a boolean", LogLevel::Warning), !c.asBool);
    }
    // An absent key gives the default silently, unlike the empty text in the table above, which is
    // present but unreadable and so warns.
    Settings empty;
    Log::clearCaptured();
    EXPECT_EQ(empty.getInt("absent.key", 5), 5);
    EXPECT_TRUE(empty.getBool("absent.key", true));
    EXPECT_TRUE(Log::captured().empty());
}

TEST_F(SettingsTest, CommandLinePairs) {
    Settings settings;
    EXPECT_TRUE(settings.setOverride("route.api_url=https://h/v2/?a=b"));
    EXPECT_EQ(settings.get("route.api_url"), "https://h/v2/?a=b");  // split at the first '='
    // Blanks around the key are dropped before it is stored.
    EXPECT_TRUE(settings.setOverride(" route.token =x"));
    EXPECT_EQ(settings.get("route.token"), "x");
    EXPECT_TRUE(settings.setOverride("route.empty="));
    // Nothing after the equals sign is a valid, empty value; an empty key, as in "=value" below,
    // is refused.
    EXPECT_EQ(settings.get("route.empty"), "");
    EXPECT_FALSE(settings.setOverride("no-equals-sign"));
    EXPECT_FALSE(settings.setOverride("=value"));
    // The log was empty at the start, so these two entries match the two refused pairs.
    EXPECT_EQ(Log::captured().size(), 2u);
    settings.clear();
    EXPECT_EQ(settings.get("route.api_url"), std::nullopt);
}

TEST_F(SettingsTest, EmptyEnvironmentValueStillOverrides) {
    Settings settings;
    settings.setDefault("route.access_token_env", "built-in");
    setEnv("route.access_token_env", "");
    // What counts is whether the variable is set, not whether it has text, so an empty one hides
    // the default.
    EXPECT_EQ(settings.get("route.access_token_env"), "");
}

}  // namespace
