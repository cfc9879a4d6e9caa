/*
 * Fetches the inventory's files in three waves and reports those the app could not use. First come
 * the media files, then the build manifests beside the content packages, and last the packages
 * whose name and version agree with their manifest. All waves go through fetchAll, which keeps a
 * limited number of requests open and hands every finished one to a judge. The judges for media
 * and packages first let answered settle the transfer and count it, then look at the body unless
 * just headers were asked for.
 */
#include "app/check/MediaCheck.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <optional>
#include <set>

#include <fmt/format.h>

#include "app/check/CheckReport.h"
#include "app/shared/RequestLog.h"
#include "app/route/records/RecordFiles.h"
#include "app/route/records/RouteDetails.h"
#include "engine/core/Uri.h"
#include "engine/media/AudioClip.h"
#include "engine/media/Texture.h"
#include "engine/media/VideoProbe.h"
#include "engine/packages/Hash128.h"
#include "engine/packages/PackageArchive.h"
#include "engine/packages/PackageCache.h"
#include "engine/web/WebRequest.h"
#include "networkingtoolkit/BuildManifest.h"

using RerivavOveda::NetworkingToolkit::Classes::BuildManifest;

namespace {

std::string lastSegment(const std::string& url) {
    const std::string path = engine::Uri(url).absolutePath();
    // For "/models/fox" this gives "fox". A path ending in a slash gives an empty string, and one
    // without a slash comes back whole, since npos + 1 is 0.
    return path.substr(path.rfind('/') + 1);
}

// The build manifest "Android" lies in the folder of the content packages.
std::string manifestUrlOf(const std::string& packageUrl) {
    const engine::Uri uri(packageUrl);
    const std::string& path = uri.absolutePath();
    // Query and fragment are cut from the end first, so that the URL ends with its path and the
    // file name can be cut off by length.
    const std::string base = packageUrl.substr(0, packageUrl.size() - uri.query().size() - uri.fragment().size());
    // For the path "/models/fox" the size is 11 and the last slash is at 7, so 11 - 7 - 1 = 3
    // characters go and the folder with its slash remains, ready for the manifest's name.
    return base.substr(0, base.size() - (path.size() - path.rfind('/') - 1)) + "Android";
}

// The body as a file of the scratch folder while judge looks at it; removed afterwards.
template <class Judge>
void inScratchFile(const std::filesystem::path& folder, const std::string& name, const std::string& body, Judge judge) {
    const std::filesystem::path file = folder / name;
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    {
        // The inner block closes the stream before judge runs; otherwise part of the body could
        // still sit in the buffer and the reader would see a cut-off file.
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(body.data(), static_cast<std::streamsize>(body.size()));
    }
    // The file exists just during this call, so judge must finish its reading here and keep no
    // path for later.
    judge(file);
    std::filesystem::remove(file, ec);
}

// A HEAD reply has no body to measure, so its size is what the server declares. A missing or
// unreadable length counts as 0, which adds nothing to the total and never exceeds the size limit.
std::int64_t sizeOf(const engine::WebRequest& request, bool head) {
    if (!head) return static_cast<std::int64_t>(request.downloadedBytes());
    const std::string length = request.responseHeader("Content-Length");
    try {
        return length.empty() ? 0 : std::stoll(length);
    } catch (const std::exception&) {
        return 0;
    }
}

}  // namespace

// Keeps a window of open requests, refills it each frame and calls judge once per URL with the
// URL's index. Replies are judged in the order they finish, not in list order, so judge has to
// find its record by index. An empty list ends at once, without waiting a frame.
engine::Routine MediaCheck::fetchAll(std::vector<std::string> urls, bool head, Judge judge) {
    std::vector<std::shared_ptr<engine::WebRequest>> requests(urls.size());
    std::size_t next = 0;
    std::vector<std::size_t> inFlight;
    while (next < urls.size() || !inFlight.empty()) {
        // At least one request may be open even if the limit is 0; with none, the outer loop would
        // never end.
        while (next < urls.size() && inFlight.size() < std::max<std::size_t>(1, options_.maxInFlight)) {
            if (options_.observer) options_.observer(urls[next], head);
            requests[next] = head ? engine::WebRequest::head(urls[next]) : engine::WebRequest::get(urls[next]);
            requests[next]->send();
            inFlight.push_back(next++);
        }
        // Gives control back for a frame so that the requests can progress; without it the loop
        // would spin on the same unfinished ones.
        co_await engine::NextFrame{};
        for (std::size_t i = 0; i < inFlight.size();) {
            const std::size_t index = inFlight[i];
            if (!requests[index]->isDone()) {
                ++i;
                continue;
            }
            judge(index, *requests[index]);
            requests[index].reset();  // the body is judged; let it go
            // The last entry takes the finished one's place, and i stays put so that the moved
            // entry is looked at too. With 3, 4 and 5 open and 3 done, the list becomes 5, 4 and
            // slot 0 is checked again.
            inFlight[i] = inFlight.back();
            inFlight.pop_back();
        }
    }
}

// Reports a URL that cannot be requested, so that callers just skip the record. The URL is masked
// before it enters the report.
bool MediaCheck::fetchable(const std::string& url, const RecordPath& path, std::string_view kind) {
    const auto uri = engine::Uri::parse(url);
    if (!uri || (uri->scheme() != "http" && uri->scheme() != "https")) {
        report_.error(kind, path, RequestLog::masked(url),
                      uri ? fmt::format("not an http(s) URL (scheme {})", uri->scheme()) : "not a URL");
        return false;
    }
    return true;
}

// Returns whether there is a successful reply to judge further. Failed requests are reported here
// and stay out of the URL and byte totals, so judges add no second finding for them.
bool MediaCheck::answered(const engine::WebRequest& request, const RecordPath& path, std::string_view kind) {
    const std::string url = RequestLog::masked(request.url());
    if (request.result() != engine::WebRequestResult::Success) {
        const bool noReply = request.result() == engine::WebRequestResult::ConnectionError;
        report_.error(kind, path, url, noReply ? "no reply: " + request.error() : request.error());
        return false;
    }
    const std::int64_t bytes = sizeOf(request, options_.headOnly);
    ++report_.urlsFetched;
    report_.bytes += bytes;
    // A limit of 0 turns the size warning off, and a file of exactly the limit passes. A large
    // file is still a good answer, so its content is judged as well.
    if (options_.largeFileBytes > 0 && bytes > options_.largeFileBytes) {
        report_.warning(kind, path, url,
                        fmt::format("{} bytes, above the limit of {} bytes (setting check.large_file_bytes)", bytes,
                                    options_.largeFileBytes));
    }
    return true;
}

void MediaCheck::judgeMedia(const MediaInventory::Item& item, const engine::WebRequest& request) {
    // answered stands first because it also does the counting, which is wanted when only headers
    // are fetched. After that there is no body to decode.
    if (!answered(request, item.path, CheckFinding::MEDIA) || options_.headOnly) return;
    const std::string url = RequestLog::masked(item.url);
    switch (item.type) {
        case MediaInventory::Type::Image: {
            std::string error;
            if (!engine::Texture::decode(request.text(), &error)) {
                report_.error(CheckFinding::MEDIA, item.path, url, "does not decode as an image: " + error);
            }
            break;
        }
        case MediaInventory::Type::RouteLine: {
            RouteDetails line;
            line.fromJavaScriptString(request.text());
            bool finite = true;
            for (const auto& point : line.routeCoordinates) finite = finite && std::isfinite(point.x) && std::isfinite(point.y);
            // An empty line is tested before the finite flag, which stays true when there are no
            // points to look at.
            if (line.routeCoordinates.empty()) {
                report_.error(CheckFinding::MEDIA, item.path, url, "the route line gives no coordinates");
            } else if (!finite) {
                report_.error(CheckFinding::MEDIA, item.path, url, "the route line has coordinates that are not finite");
            } else if (options_.lineRead) {
                // Only a line with finite coordinates is passed on, under its unmasked URL, so
                // that the receiver can match it to the record.
                options_.lineRead(item.url, line);
            }
            break;
        }
        case MediaInventory::Type::Audio: {
            std::string error;
            if (!engine::AudioClip::decode(request.text(), &error)) {
                report_.error(CheckFinding::MEDIA, item.path, url, "does not decode as audio: " + error);
            }
            break;
        }
        case MediaInventory::Type::Video:
            // The app's player reads the container from a file, as the prober does here.
            inScratchFile(options_.scratch, "video-" + std::to_string(++scratchFiles_), request.text(),
                          [&](const std::filesystem::path& file) {
                              std::string error;
                              if (!engine::VideoProbe::read(file.string(), &error)) {
                                  // The scratch file's name says nothing to the reader.
                                  for (std::size_t at; (at = error.find(file.string())) != std::string::npos;) {
                                      // The replacement text never contains the scratch path, so
                                      // the search runs out once all occurrences are gone.
                                      error.replace(at, file.string().size(), "the file");
                                  }
                                  report_.error(CheckFinding::MEDIA, item.path, url, "does not read as a video: " + error);
                              }
                          });
            break;
        case MediaInventory::Type::File:
            // Answering is all there is to check of a file of no particular type.
            break;
    }
}

void MediaCheck::judgePackage(const MediaInventory::Package& package, const engine::WebRequest& request) {
    if (!answered(request, package.path, CheckFinding::PACKAGE) || options_.headOnly) return;
    const std::string url = RequestLog::masked(package.url);
    // The URL's last segment becomes a file name here, which relies on run having dropped packages
    // whose name is not a plain file name.
    inScratchFile(options_.scratch, lastSegment(package.url) + ".pkg", request.text(), [&](const std::filesystem::path& file) {
        std::string error;
        if (!engine::PackageCache::isPackage(file, &error)) {
            report_.error(CheckFinding::PACKAGE, package.path, url, "the package does not open: " + error);
        } else if (auto archive = engine::PackageArchive::read(file, &error)) {
            const auto expected = engine::Hash128::parse(package.hash);
            // The record's hash already matched the manifest in run; this compares it with the
            // archive itself, and so finds a package whose content differs from what both of them
            // name.
            if (expected && archive->contentHash() != *expected) {
                report_.error(CheckFinding::PACKAGE, package.path, url,
                              fmt::format("the package's content has version {}, its record names {}",
                                          archive->contentHash().toString(), package.hash));
            }
        }
    });
}

// The routine holds pointers into the inventory while it waits, so the inventory must outlive it
// and stay unchanged.
engine::Routine MediaCheck::run(const MediaInventory& inventory) {
    // Media files.
    std::vector<const MediaInventory::Item*> items;
    // items and urls grow together, so index i means the same file in both. Any skip has to happen
    // before either is extended, or replies would be judged against the wrong record.
    std::vector<std::string> urls;
    for (const MediaInventory::Item& item : inventory.items()) {
        if (!fetchable(item.url, item.path, CheckFinding::MEDIA)) continue;
        if (RecordFiles::localFile(item.url).empty()) {
            report_.error(CheckFinding::FILE, item.path, RequestLog::masked(item.url),
                          "the app maps this URL to no file inside its device folder, so it never shows it");
            continue;
        }
        items.push_back(&item);
        urls.push_back(item.url);
    }
    auto media = fetchAll(urls, options_.headOnly,
                          [this, &items](std::size_t i, const engine::WebRequest& request) { judgeMedia(*items[i], request); });
    // The judge refers to items in this routine's frame, which stays alive because the wave is
    // awaited before anything else happens.
    co_await std::move(media);

    // The build manifests next to the packages, each fetched once.
    std::vector<const MediaInventory::Package*> packages;
    std::vector<std::string> manifestUrls;
    for (const MediaInventory::Package& package : inventory.packages()) {
        if (package.url.empty()) {
            report_.error(CheckFinding::PACKAGE, package.path, "", "the 3D model names no content package");
            continue;
        }
        if (!fetchable(package.url, package.path, CheckFinding::PACKAGE)) continue;
        if (!engine::PackageCache::isValidName(lastSegment(package.url))) {
            report_.error(CheckFinding::PACKAGE, package.path, RequestLog::masked(package.url),
                          "the package name is not a plain file name, so the app cannot cache it");
            continue;
        }
        packages.push_back(&package);
        const std::string manifest = manifestUrlOf(package.url);
        // Packages in one folder share a manifest, so its URL is added once: ten packages in the
        // same folder lead to one manifest request.
        if (std::find(manifestUrls.begin(), manifestUrls.end(), manifest) == manifestUrls.end()) {
            manifestUrls.push_back(manifest);
        }
    }
    struct ManifestOutcome {
        std::optional<BuildManifest> manifest;
        std::string reason;
    };
    std::map<std::string, ManifestOutcome> manifests;
    // Manifests are fetched in full even when only headers are wanted, since the comparison needs
    // their content. They bypass answered and so do not enter the URL and byte totals. Failures
    // are kept as a reason and reported later for each package that needed the manifest.
    auto manifestFetch = fetchAll(manifestUrls, false, [&](std::size_t i, const engine::WebRequest& request) {
        ManifestOutcome& outcome = manifests[manifestUrls[i]];
        if (request.result() != engine::WebRequestResult::Success) {
            outcome.reason = request.error();
        } else if (!(outcome.manifest = BuildManifest::Parse(request.text()))) {
            outcome.reason = "it does not read as a build manifest";
        }
    });
    co_await std::move(manifestFetch);

    std::vector<const MediaInventory::Package*> listed;
    std::vector<std::string> packageUrls;
    for (const MediaInventory::Package* package : packages) {
        const std::string url = RequestLog::masked(package->url);
        const std::string manifestUrl = manifestUrlOf(package->url);
        const ManifestOutcome& outcome = manifests[manifestUrl];
        const std::string name = lastSegment(package->url);
        const auto hash = engine::Hash128::parse(package->hash);
        // The order matters: the name is looked up only in a manifest that was read, and the
        // hashes are compared only once the name is listed and the record's hash has parsed. A
        // package gets at most one finding from this chain.
        if (!outcome.manifest) {
            report_.error(CheckFinding::PACKAGE, package->path, RequestLog::masked(manifestUrl),
                          "the build manifest cannot be read: " + outcome.reason);
        } else if (!outcome.manifest->Contains(name)) {
            report_.error(CheckFinding::PACKAGE, package->path, url,
                          fmt::format("the package {} is not in the build manifest", name));
        } else if (!hash) {
            report_.error(CheckFinding::PACKAGE, package->path, url,
                          fmt::format("the version hash \"{}\" is not 32 hexadecimal digits", package->hash));
        } else if (outcome.manifest->GetAssetBundleHash(name) != *hash) {
            report_.error(CheckFinding::PACKAGE, package->path, url,
                          fmt::format("the build manifest has version {} of {}, the record names {}",
                                      outcome.manifest->GetAssetBundleHash(name).toString(), name, package->hash));
        } else {
            // Only packages that passed are downloaded, and listed stays in step with packageUrls
            // so that the judge's index finds the right record.
            listed.push_back(package);
            packageUrls.push_back(package->url);
        }
    }
    auto packageFetch = fetchAll(packageUrls, options_.headOnly, [this, &listed](std::size_t i, const engine::WebRequest& request) {
        judgePackage(*listed[i], request);
    });
    co_await std::move(packageFetch);
}
