/*
 * Plays an app's start-up twice on one device folder, from an empty device to one that needs
 * nothing. A project is built from a manifest of served packages, the facade lists which of its
 * parts are missing, and the download helper turns that list into jobs and waits for them. The
 * facade must then find what the jobs stored, also after the engine is started anew. The project
 * and the facade are set up again after each engine start. At the end a later change time makes
 * one file required again.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "networkingcore/AssetBundleJob.h"
#include "networkingcore/DownloadManager.h"
#include "networkingcore/Extensions.h"
#include "networkingcore/StreamToStorageJob.h"
#include "networkingtoolkit/App.h"
#include "networkingtoolkit/BuildManifest.h"
#include "tests/networkingtoolkit/FacadeFixture.h"

using namespace facadetest;
using RerivavOveda::NetworkingCore::Classes::UriWrapper;
using RerivavOveda::NetworkingCore::DownloadManagement::DownloadManager;
using RerivavOveda::NetworkingCore::DownloadManagement::Jobs::AssetBundleJob;
using RerivavOveda::NetworkingCore::DownloadManagement::Jobs::Job;
using RerivavOveda::NetworkingCore::DownloadManagement::Jobs::StreamToStorageJob;
using RerivavOveda::NetworkingCore::Misc::Extensions;
using RerivavOveda::NetworkingToolkit::Classes::BuildManifest;

namespace {

class CachedStartUpTest : public FacadeTest {
protected:
    // The app's one project as the start-up sees it: the scene package, the package it
    // needs, and two expansion files, from a build manifest of the served packages.
    Project projectFromManifest() {
        // The packages are built and served before the manifest is made, since the manifest is
        // computed from the built package files.
        build("shared");
        build("museum", 1, "shared");
        serve("shared");
        serve("museum");
        bucket.write("bucket/app/builds/3/expansion/welcome.png", "png bytes");
        bucket.write("bucket/app/builds/3/expansion/intro.txt", "welkom");
        std::string error;
        // The checks in this function are non-fatal because it returns a value, and a fatal
        // assertion can only be used in a function returning void.
        auto stored = engine::PackageWriter::buildManifest({packageFile("shared", 1), packageFile("museum", 1)}, &error);
        EXPECT_TRUE(stored) << error;
        // The manifest goes through JSON text and back, so the project is set up from parsed data.
        auto manifest = BuildManifest::Parse(engine::JsonUtility::ToJson(*stored));
        EXPECT_TRUE(manifest);

        // Only the first file has a change time. The second keeps the default one, which the test
        // uses later to tell the two apart.
        auto app = engine::JsonUtility::FromJson<RerivavOveda::NetworkingToolkit::JSONObjects::App>(R"({"projects": [
            {"id": 1, "scene_name": "museum", "expansionfiles": [
                {"url": "builds/3/expansion/welcome.png", "updated_at": "2026-03-01T10:00:00Z"},
                {"url": "builds/3/expansion/intro.txt"}]}]})");
        Project p = app->projects[0];
        // The relative file URLs are resolved against the first address, and packages are looked
        // up under the second. Two packages and two files make the four cacheables the test
        // counts.
        p.SetDependencies(*manifest, engine::Uri(server.url("/bucket/app/")), engine::Uri(server.url(kContentPath)));
        return p;
    }

    // The download of what is missing, as the start-up's project download builds it.
    bool download(const std::vector<std::shared_ptr<ICacheable>>& required) {
        auto* manager = engine->createGameObject("Downloads")->addComponent<DownloadManager>();
        AssetBundleJob::PackageList packages;
        StreamToStorageJob::FileList files;
        for (const auto& cacheable : required) {
            // The concrete type decides the job: packages carry their hash, files their local
            // mirror path and change time.
            if (auto bundle = std::dynamic_pointer_cast<AssetBundleWrapper>(cacheable)) {
                packages.emplace_back(UriWrapper(bundle->GetRemoteUri(), std::int64_t{0}), bundle->GetHash());
            } else if (auto file = std::dynamic_pointer_cast<FileWrapper>(cacheable)) {
                files.emplace_back(Extensions::ToLocalFile(file->GetRemoteUri()),
                                   UriWrapper(file->GetRemoteUri(), file->GetLastUpdated()));
            }
        }
        std::vector<std::shared_ptr<Job>> jobs{std::make_shared<AssetBundleJob>(manager, packages, false, false),
                                               std::make_shared<StreamToStorageJob>(manager, files, true)};
        bool done = false, ok = false;
        // The callback writes to locals by reference, so this function has to wait for the batch
        // before it returns. After a time-out ok is still false.
        manager->startRoutine(manager->yieldBatch(
            jobs,
            [&](bool success, bool aborted) {
                done = true;
                ok = success && !aborted;
            },
            nullptr, nullptr));
        EXPECT_TRUE(engine->runUntil([&] { return done; }, 30.0));
        return ok;
    }
};

TEST_F(CachedStartUpTest, StartUpWithEverythingPresentNeedsNoBatchAndLoadsFromTheDevice) {
    Project first = projectFromManifest();
    startFacade();
    ASSERT_EQ(first.m_Cacheables.size(), 4u);
    EXPECT_TRUE(facade->IsCachingRequired(first));
    auto required = facade->GetRequiredCacheables(first);
    ASSERT_EQ(required.size(), 4u) << "a fresh device has nothing";
    ASSERT_TRUE(download(required));
    // What the download jobs stored is what the facade reads back.
    EXPECT_FALSE(facade->IsCachingRequired(first));
    EXPECT_TRUE(facade->GetRequiredCacheables(first).empty());

    // The next start-up: a new run on the same device finds everything and asks for nothing.
    startEngine();
    Project again = projectFromManifest();
    startFacade();
    // Forgets the requests of the first run, so that the count below covers only this start-up.
    server.clearRequests();
    EXPECT_FALSE(facade->IsCachingRequired(again));
    EXPECT_TRUE(facade->GetRequiredCacheables(again).empty()) << "so the start-up runs no batch";
    EXPECT_TRUE(load(again).ok);
    EXPECT_TRUE(facade->GetLoadedBundle("museum"));
    EXPECT_TRUE(facade->GetLoadedBundle("shared"));
    EXPECT_EQ(server.requestCount(), 0u) << "packages come from the engine's cache";

    // A file changed on the server after its download is required again, and only it.
    Project changed = again;
    // Taken by reference so that the pointer in this copy of the project is replaced; the wrapper
    // object it pointed to is not modified.
    for (auto& cacheable : changed.m_Cacheables) {
        auto file = std::dynamic_pointer_cast<FileWrapper>(cacheable);
        if (file && file->GetLastUpdated() != FileWrapper::DateTime()) {
            // A day ahead is later than the stamp the download has just stored, whatever the clock
            // says.
            cacheable = std::make_shared<FileWrapper>(std::chrono::system_clock::now() + std::chrono::hours(24),
                                                      file->GetRemoteUri());
        }
    }
    required = facade->GetRequiredCacheables(changed);
    ASSERT_EQ(required.size(), 1u);
    EXPECT_NE(required[0]->GetRemoteUri().toString().find("welcome.png"), std::string::npos);
}

}  // namespace
