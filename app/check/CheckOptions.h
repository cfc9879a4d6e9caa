#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// What a content check looks at and how.
struct CheckOptions {
    // Files above this size are a warning.
    static constexpr std::string_view LARGE_FILE_SETTING = "check.large_file_bytes";
    static constexpr std::int64_t LARGE_FILE_DEFAULT = 20 * 1024 * 1024;

    std::string bundle;
    // The app's identifier and content version on the apps/projects service; the service is
    // checked when the identifier is set and so is the service's address (setting apps.api_url).
    std::string appsIdentifier;
    int appsVersion = 0;
    // Only these routes (and they are checked even when unpublished); empty: every route.
    std::vector<int> routes;
    // Language codes; empty: every language of the app. The first is the one the media
    // and records are checked in; the others are compared with it for missing texts.
    std::vector<std::string> languages;
    // Count the bytes of every file with HEAD requests; bodies are not fetched or judged.
    bool headOnly = false;
    std::int64_t largeFileBytes = LARGE_FILE_DEFAULT;
    // Routes done of all, after each group of routes.
    std::function<void(int done, int total)> progress;
    // Each URL as it is asked for, with whether only its head is asked (logs, benchmarks).
    std::function<void(const std::string& url, bool head)> fetching;
};
