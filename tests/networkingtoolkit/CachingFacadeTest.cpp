/*
 * Checks when the facade counts a package or file as present, and how it loads a project's
 * packages. The tests put state on the device directly, as slipstream copies, download stamps,
 * mirror files or engine cache entries, and then query the facade or count the requests that reach
 * the server. Packages are matched by hash, files by comparing the download stamp with the last
 * change. The slipstream manifest is read when the facade starts, so it has to be in place before
 * startFacade, though the mode can be switched afterwards. Loads started side by side share one
 * set of loaded packages, keyed by name.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "engine/core/FileSystem.h"
#include "engine/culture/Culture.h"
#include "engine/culture/DateTimeText.h"
#include "engine/packages/ContentPackage.h"
#include "engine/packages/PackageCache.h"
#include "networkingcore/Extensions.h"
#include "tests/networkingtoolkit/FacadeFixture.h"

using namespace facadetest;
using namespace std::chrono_literals;
using RerivavOveda::NetworkingCore::Misc::Extensions;

namespace {

using CachingFacadeTest = FacadeTest;

TEST_F(CachingFacadeTest, SlipstreamPackagesCountAsCachedAndLoadWithoutNetwork) {
    const auto museum = build("museum");
    const auto sharedOld = build("shared", 1);
    const auto sharedNew = build("shared", 2);
    ASSERT_NE(sharedOld.hash, sharedNew.hash);
    // The app carries version 1 of both packages while the server offers version 2 of shared, so
    // exactly one of them is out of date.
    slipstream({{"museum", 1}, {"shared", 1}});
    serve("shared", 2);
    startFacade();
    EXPECT_TRUE(engine::Log::contains("[CachingFacade] Slipstream mode is enabled", engine::LogLevel::Info));
    ASSERT_TRUE(facade->GetSlipstreamManifest());
    EXPECT_TRUE(facade->GetSlipstreamManifest()->Contains("museum"));

    // The scene package matches its slipstream copy; the shared one has moved on since the build.
    auto museumWrapper = wrapper("museum", museum.hash, server.url(std::string(kContentPath) + "museum"));
    auto sharedWrapper = wrapper("shared", sharedNew.hash, server.url(std::string(kContentPath) + "shared"));
    // This file has neither a stamp nor a mirror file, so only the mode can make it count as
    // present.
    auto neverDownloaded = std::make_shared<FileWrapper>(engine::Uri(server.url("/bucket/app/welcome.png")));
    Project p = project({sharedWrapper, museumWrapper, neverDownloaded});

    EXPECT_TRUE(facade->IsAssetBundleCached(*museumWrapper));
    EXPECT_FALSE(facade->IsAssetBundleCached(*sharedWrapper)) << "a different hash is not the slipstream copy";
    EXPECT_TRUE(facade->IsFileCached(*neverDownloaded)) << "in slipstream mode a missing file counts as present";
    EXPECT_TRUE(facade->IsCachingRequired(p));
    auto required = facade->GetRequiredCacheables(p);
    ASSERT_EQ(required.size(), 1u);
    // The very wrapper passed in is returned, not an equal copy.
    EXPECT_EQ(required[0], sharedWrapper);

    const LoadOutcome outcome = load(p);
    EXPECT_TRUE(outcome.ok);
    // The completion callback runs once for the whole project, not once for each package.
    EXPECT_EQ(outcome.calls, 1);
    EXPECT_EQ(requestsFor(std::string(kContentPath) + "museum"), 0u) << "read from the read-only assets";
    EXPECT_EQ(requestsFor(std::string(kContentPath) + "shared"), 1u) << "the newer version comes from its URL";
    ASSERT_TRUE(facade->GetLoadedBundle("museum"));
    EXPECT_EQ(facade->GetLoadedBundle("museum")->hash(), museum.hash);
    ASSERT_TRUE(facade->GetLoadedBundle("shared"));
    EXPECT_EQ(facade->GetLoadedBundle("shared")->hash(), sharedNew.hash);
    EXPECT_EQ(facade->m_LoadedBundles.size(), 2u);

    // Switched off, the slipstream copy no longer counts.
    facade->SetSlipstreamModeEnabled(false);
    EXPECT_TRUE(engine::Log::contains("[CachingFacade] Slipstream mode is disabled", engine::LogLevel::Info));
    EXPECT_FALSE(facade->IsFileCached(*neverDownloaded));
}

TEST_F(CachingFacadeTest, SlipstreamManifestThatCannotBeReadLeavesTheModeOff) {
    struct Case {
        const char* name;
        engine::RuntimePlatform platform;
        const char* manifest;  // null: no slipstream folder at all
        bool enabled;
        const char* warning;
    };
    // The last two rows run on another platform, yet the manifest is written to the same Android
    // folder for every row and the last row expects it to be read. That manifest lists no packages
    // and still turns the mode on.
    const Case cases[] = {
        {"absent", engine::RuntimePlatform::Android, nullptr, false, "/assets/slipstream/Android/Android produced "},
        {"not a manifest", engine::RuntimePlatform::Android, "<html>", false, "could not be read as a build manifest"},
        {"file URL elsewhere", engine::RuntimePlatform::Other, nullptr, false, "produced "},
        {"read elsewhere", engine::RuntimePlatform::Other, R"({"m_Keys": [], "m_Values": []})", true, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Log::clearCaptured();
        // Removes the manifest of the previous case. This and the write below come before the
        // engine and facade start, as the facade decides on the mode at that point.
        std::filesystem::remove_all(device.path() / "assets");
        if (c.manifest) device.write("assets/slipstream/Android/Android", c.manifest);
        startEngine(c.platform);
        startFacade();
        EXPECT_EQ(facade->IsSlipstreamModeEnabled(), c.enabled);
        // The manifest pointer and the mode must agree: no manifest is kept when the mode is off.
        EXPECT_EQ(facade->GetSlipstreamManifest() != nullptr, c.enabled);
        EXPECT_TRUE(engine::Log::contains(c.enabled ? "Slipstream mode is enabled" : "Slipstream mode is disabled"));
        if (c.warning) {
            EXPECT_TRUE(engine::Log::contains(c.warning, engine::LogLevel::Warning));
        }
        // Off Android the warning names the manifest by a file URL.
        if (c.platform == engine::RuntimePlatform::Other && c.warning) {
            EXPECT_TRUE(engine::Log::contains("[CachingFacade] file://", engine::LogLevel::Warning));
        }
        // Without the copy, a file that was never downloaded is not there.
        FileWrapper missing(engine::Uri("http://127.0.0.1:9/bucket/app/welcome.png"));
        // No download was ever made, so the answer simply follows the mode.
        EXPECT_EQ(facade->IsFileCached(missing), c.enabled);
    }
}

TEST_F(CachingFacadeTest, FileIsCachedWhenItsDownloadIsNotOlderThanItsLastChange) {
    startFacade();
    ASSERT_FALSE(facade->IsSlipstreamModeEnabled());
    // The last change that the dated wrappers carry; the stamps below lie on it and one second to
    // either side.
    const auto updated = *engine::DateTimeText::parse("2026-03-01T10:00:00Z");
    auto stamp = [](std::chrono::system_clock::time_point t) {
        return engine::DateTimeText::format(t, engine::DateTimeText::ISO8601, engine::Culture::invariant());
    };
    struct Case {
        const char* name;
        const char* stored;  // null: no download stamp
        bool file;
        bool dated;
        bool cached;
        bool cachedInSlipstream;
    };
    // Kept in named strings because the table stores bare character pointers, which must stay
    // valid while the loop runs.
    const std::string same = stamp(updated), older = stamp(updated - 1s), newer = stamp(updated + 1s);
    // Slipstream mode forgives a missing stamp, a missing file and an unreadable stamp, but not a
    // readable one that is too old: 09:59:59 against a change at 10:00:00 fails in both modes.
    // Without a change time that same old stamp is enough.
    const Case cases[] = {
        {"stamp equals last change", same.c_str(), true, true, true, true},
        {"stamp one second older", older.c_str(), true, true, false, false},
        {"stamp newer", newer.c_str(), true, true, true, true},
        {"no stamp", nullptr, true, true, false, true},
        {"no mirror file", same.c_str(), false, true, false, true},
        {"stamp unreadable", "yesterday-ish", true, true, false, true},
        {"undated wrapper", older.c_str(), true, false, true, true},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new URL for each case keeps stamps and files from carrying over. The stamp is stored
        // under the full URL with its query, while the mirror file is named without the query.
        const engine::Uri uri(server.url("/bucket/app/media/image-" + std::to_string(++n) + ".png?v=2"));
        if (c.stored) prefs().setString(uri.toString(), c.stored);
        if (c.file) device.write("files/bucket/app/media/image-" + std::to_string(n) + ".png", "png");
        const FileWrapper file = c.dated ? FileWrapper(updated, uri) : FileWrapper(uri);
        // Cleared before the two checks, so that the parse error looked for below belongs to this
        // case.
        engine::Log::clearCaptured();
        // Both modes are asked about the same device state, so a different answer can only come
        // from the mode.
        facade->SetSlipstreamModeEnabled(false);
        EXPECT_EQ(facade->IsFileCached(file), c.cached);
        facade->SetSlipstreamModeEnabled(true);
        EXPECT_EQ(facade->IsFileCached(file), c.cachedInSlipstream);
        if (std::string(c.name) == "stamp unreadable") {
            EXPECT_TRUE(engine::Log::contains("[CachingFacade] Failed to parse yesterday-ish", engine::LogLevel::Error));
        }
    }
}

TEST_F(CachingFacadeTest, PackageIsCachedInTheEngineCacheOrAsItsMirrorFile) {
    const auto v1 = build("poi", 1);
    const auto v2 = build("poi", 2);
    startFacade();

    auto cached = wrapper("poi", v1.hash, server.url(std::string(kContentPath) + "poi"));
    EXPECT_FALSE(facade->IsAssetBundleCached(*cached));
    // The cache entry is made under name and hash together. The two checks after the next one use
    // the same name with another hash and with a default one, and both must miss.
    ASSERT_TRUE(engine::PackageCache::of(*engine).put("poi", v1.hash, packageFile("poi", 1)));
    EXPECT_TRUE(facade->IsAssetBundleCached(*cached));
    EXPECT_FALSE(facade->IsAssetBundleCached(*wrapper("poi", v2.hash, cached->GetRemoteUri().toString())));
    EXPECT_FALSE(facade->IsAssetBundleCached(*wrapper("poi", {}, cached->GetRemoteUri().toString())));

    // On disk: the hash stored with the mirror file must be the wrapper's.
    struct Case {
        const char* name;
        bool key;
        bool file;
        std::string storedHash;
        bool expected;
    };
    // The stored hash and the file must both be there, and the hash must match. The engine cache
    // still holds this name and hash from above, yet three rows expect false, so a cache entry
    // does not count for a package of the disk type.
    const Case cases[] = {
        {"key and file", true, true, v1.hash.toString(), true},
        {"other version stored", true, true, v2.hash.toString(), false},
        {"key without file", true, false, v1.hash.toString(), false},
        {"file without key", false, true, "", false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = "/bucket/app/disk/poi-" + std::to_string(++n);
        auto onDisk = wrapper("poi", v1.hash, server.url(path), AssetBundleLoadType::Disk);
        if (c.key) prefs().setString(server.url(path) + "_hashkey", c.storedHash);
        // The leading slash is dropped because joining an absolute path would replace the device
        // folder instead of extending it.
        if (c.file) copy(packageFile("poi", 1), device.path() / "files" / path.substr(1));
        EXPECT_EQ(facade->IsAssetBundleCached(*onDisk), c.expected);
    }
}

TEST_F(CachingFacadeTest, SharedPackageLoadsOnceAndPackagesLoadOneAtATime) {
    const auto shared = build("shared");
    const auto museum = build("museum");
    const auto harbour = build("harbour");
    const auto sharedLater = build("shared", 2);
    const std::string sharedUrl = serve("shared");
    // The later version gets a path of its own, so that requests for it can be told from those for
    // the first.
    const std::string sharedLaterUrl = serve("shared", 2, "shared-later/shared");
    const std::string museumUrl = serve("museum");
    const std::string harbourUrl = serve("harbour");
    // The delay keeps the first package loading long enough to observe what the other load does
    // meanwhile.
    server.inject(std::string(kContentPath) + "shared", 300ms);
    startFacade();

    // Two projects loaded at the same time share their first package.
    Project first = project({wrapper("shared", shared.hash, sharedUrl), wrapper("museum", museum.hash, museumUrl)});
    Project second = project({wrapper("shared", shared.hash, sharedUrl), wrapper("harbour", harbour.hash, harbourUrl)});
    auto one = startLoad(first);
    auto two = startLoad(second);
    ASSERT_TRUE(engine->runUntil([&] { return server.requestCount() >= 1; }, 5.0));
    // The condition is never true, so this just runs the engine for 0.15 seconds. That is half the
    // injected delay, so the shared package should still be on its way when the requests are
    // counted.
    engine->runUntil([] { return false; }, 0.15);
    EXPECT_EQ(server.requestCount(), 1u) << "nothing else is asked for while the first package loads";
    ASSERT_TRUE(engine->runUntil([&] { return one->completed && two->completed; }, 20.0));
    EXPECT_TRUE(one->ok);
    EXPECT_TRUE(two->ok);
    EXPECT_EQ(requestsFor(std::string(kContentPath) + "shared"), 1u) << "the shared package is fetched once";
    EXPECT_EQ(requestsFor(std::string(kContentPath) + "museum"), 1u);
    EXPECT_EQ(requestsFor(std::string(kContentPath) + "harbour"), 1u);
    // Four wrappers in two projects name three different packages, and the shared one is held
    // once.
    EXPECT_EQ(facade->m_LoadedBundles.size(), 3u);

    // A third project naming the same package at another version keeps the loaded one.
    Project third = project({wrapper("shared", sharedLater.hash, sharedLaterUrl)});
    // The load succeeds although the hash differs, because a package already loaded under that
    // name is used as it is. No request goes out for the later version.
    EXPECT_TRUE(load(third).ok);
    EXPECT_EQ(requestsFor(std::string(kContentPath) + "shared-later/shared"), 0u);
    EXPECT_EQ(facade->GetLoadedBundle("shared")->hash(), shared.hash);
    EXPECT_EQ(facade->m_LoadedBundles.size(), 3u);
}

TEST_F(CachingFacadeTest, StoppedLoadsLeaveNoNameBehind) {
    const auto shared = build("shared");
    const std::string sharedUrl = serve("shared");
    // Slows the reply so that the stop below falls in the middle of the first load.
    server.inject(std::string(kContentPath) + "shared", 300ms);
    startFacade();
    Project first = project({wrapper("shared", shared.hash, sharedUrl)});
    Project second = project({wrapper("shared", shared.hash, sharedUrl)});
    auto one = startLoad(first);
    auto two = startLoad(second);  // waits for the first
    ASSERT_TRUE(engine->runUntil([&] { return server.requestCount() >= 1; }, 5.0));
    // Stops one load that is fetching and one that is waiting for it. Neither may report
    // completion afterwards.
    facade->stopAllRoutines();
    EXPECT_FALSE(one->completed);
    EXPECT_FALSE(two->completed);

    // The stopped loads no longer hold the name: a new one goes ahead.
    EXPECT_TRUE(load(first).ok);
    EXPECT_TRUE(facade->GetLoadedBundle("shared"));
}

TEST_F(CachingFacadeTest, FailedPackageOrMissingFileFailsTheLoadAfterTryingTheRest) {
    const auto first = build("first");
    const auto onDisk = build("ondisk");
    const auto last = build("last");
    const std::string firstUrl = serve("first");
    const std::string lastUrl = serve("last");
    const std::string diskUrl = server.url("/bucket/app/disk/ondisk");
    // Only the mirror file is put in place, with no stored hash. The load is expected to work from
    // the file alone, unlike the presence check, which needs both.
    copy(packageFile("ondisk", 1), device.path() / "files/bucket/app/disk/ondisk");
    startFacade();

    // The two failing packages stand between good ones, so that the last package loads only if the
    // facade goes on after a failure.
    Project p = project({
        wrapper("first", first.hash, firstUrl),
        wrapper("absent", first.hash, server.url(std::string(kContentPath) + "absent")),  // 404
        wrapper("ondisk", onDisk.hash, diskUrl, AssetBundleLoadType::Disk),
        wrapper("gone", onDisk.hash, server.url("/bucket/app/disk/gone"), AssetBundleLoadType::Disk),
        wrapper("last", last.hash, lastUrl),
    });
    LoadOutcome outcome = load(p);
    EXPECT_FALSE(outcome.ok);
    // Two failures still lead to a single completion call.
    EXPECT_EQ(outcome.calls, 1);
    for (const char* loaded : {"first", "ondisk", "last"}) EXPECT_TRUE(facade->GetLoadedBundle(loaded)) << loaded;
    for (const char* failed : {"absent", "gone"}) EXPECT_FALSE(facade->GetLoadedBundle(failed)) << failed;
    EXPECT_TRUE(engine::Log::contains("[CachingFacade] Failed to load package absent from ", engine::LogLevel::Warning));
    EXPECT_TRUE(engine::Log::contains("[CachingFacade] Failed to load package gone from disk", engine::LogLevel::Warning));

    // Files are checked, not loaded: everything else present, one missing file still fails.
    const engine::Uri present(server.url("/bucket/app/files/present.txt"));
    // The wrapper made from this URL has no change time, so a readable stamp of whatever date is
    // enough together with the file.
    prefs().setString(present.toString(), "2026-01-01T00:00:00Z");
    device.write("files/bucket/app/files/present.txt", "x");
    Project files = project({wrapper("first", first.hash, firstUrl), std::make_shared<FileWrapper>(present)});
    EXPECT_TRUE(load(files).ok);
    // Neither stamp nor file exists for this one. Slipstream mode is off here, so it counts as
    // missing and fails a load whose other parts are all present.
    files.m_Cacheables.push_back(std::make_shared<FileWrapper>(engine::Uri(server.url("/bucket/app/files/missing.txt"))));
    EXPECT_FALSE(load(files).ok);
}

}  // namespace
