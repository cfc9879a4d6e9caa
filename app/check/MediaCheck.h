#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/check/MediaInventory.h"
#include "app/check/ReplyFetch.h"
#include "engine/core/Routine.h"

class CheckReport;
struct RouteDetails;
namespace engine {
class WebRequest;
}

// Fetches every media URL and content package of an inventory once and reports what a
// visitor's device would stumble on: a URL that is not http(s), one the app maps to no file
// inside its device folder, one that does not answer, a file larger than the limit, a body
// that is not what its record says (pictures and audio decode, videos read as a container
// with a video stream, route lines give finite coordinates),
// and a 3D model whose package is missing from the build manifest, has another version
// there or does not open.
class MediaCheck {
public:
    struct Options {
        // Count bytes with HEAD requests only; no body is fetched or judged.
        bool headOnly = false;
        // A file above this size is a warning.
        std::int64_t largeFileBytes = 0;
        // Requests in flight at once; the web layer's connection caps apply beneath.
        std::size_t maxInFlight = ReplyFetch::MAX_IN_FLIGHT;
        // A folder for package and video files while they are opened.
        std::filesystem::path scratch;
        // Told of each URL as it is asked for.
        std::function<void(const std::string& url, bool head)> observer;
        // Told of each route line that reads well.
        std::function<void(const std::string& url, const RouteDetails& line)> lineRead;
    };

    MediaCheck(CheckReport& report, Options options) : report_(report), options_(std::move(options)) {}

    // The report and the inventory must outlive the routine.
    engine::Routine run(const MediaInventory& inventory);

private:
    using Judge = std::function<void(std::size_t index, const engine::WebRequest& request)>;
    // Fetches the URLs, at most maxInFlight at a time, and judges each as it ends.
    engine::Routine fetchAll(std::vector<std::string> urls, bool head, Judge judge);

    // False (with a finding) when the app would never fetch this URL.
    bool fetchable(const std::string& url, const RecordPath& path, std::string_view kind);
    // False (with a finding) when the request failed; counts what it fetched.
    bool answered(const engine::WebRequest& request, const RecordPath& path, std::string_view kind);
    void judgeMedia(const MediaInventory::Item& item, const engine::WebRequest& request);
    void judgePackage(const MediaInventory::Package& package, const engine::WebRequest& request);

    CheckReport& report_;
    Options options_;
    int scratchFiles_ = 0;
};
