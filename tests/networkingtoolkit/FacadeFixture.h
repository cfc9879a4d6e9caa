/*
 * Drives a CachingFacade with real package files: packages are built from generated sources,
 * copied into a bucket that a local server exposes or into the device's slipstream folder, and
 * then requested through LoadCacheables. Building comes first, because serving and slipstreaming
 * copy the built file, and slipstream content belongs in place before startFacade, which waits for
 * the manifest read to end. Loads are routines that finish while the test runs the engine, and
 * they report through a shared LoadOutcome. The engine can be replaced on the same device folder,
 * so files there outlive it while its objects do not.
 */
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/json/JsonUtility.h"
#include "engine/packages/PackageWriter.h"
#include "engine/prefs/Preferences.h"
#include "networkingtoolkit/AssetBundleWrapper.h"
#include "networkingtoolkit/CachingFacade.h"
#include "networkingtoolkit/FileWrapper.h"
#include "networkingtoolkit/Project.h"
#include "tests/support/FixtureServer.h"
#include "tests/support/TempDir.h"

namespace facadetest {

using RerivavOveda::NetworkingToolkit::Classes::AssetBundleLoadType;
using RerivavOveda::NetworkingToolkit::Classes::AssetBundleWrapper;
using RerivavOveda::NetworkingToolkit::Classes::FileWrapper;
using RerivavOveda::NetworkingToolkit::Facades::CachingFacade;
using RerivavOveda::NetworkingToolkit::Interfaces::ICacheable;
using RerivavOveda::NetworkingToolkit::JSONObjects::Project;

// What one LoadCacheables call reported.
struct LoadOutcome {
    bool completed = false;
    bool ok = false;
    // Counts callbacks rather than just noting one, so a test can tell a single report from a
    // repeated one.
    int calls = 0;
};

// A device folder with an engine on a real clock, a fixture server for the bucket, and
// helpers that build packages, place them (bucket, slipstream copy) and start the facade.
class FacadeTest : public ::testing::Test {
protected:
    static constexpr const char* kContentPath = "/bucket/app/builds/3/Android/";

    void SetUp() override {
        engine::Log::setEcho(false);
        engine::Log::clearCaptured();
        ASSERT_TRUE(server.start());
        startEngine();
    }
    void TearDown() override {
        engine.reset();
        server.stop();
        engine::Log::setEcho(true);
    }

    // A new engine on the same device folder: what a restart of the app sees.
    void startEngine(engine::RuntimePlatform platform = engine::RuntimePlatform::Android) {
        // The facade belongs to the old engine, so the pointer is cleared before that engine goes.
        // The explicit reset matters too: assigning make_unique directly would construct the new
        // engine while the old one still held the device folder.
        facade = nullptr;
        engine.reset();
        engine = std::make_unique<engine::Engine>(device.path());
        engine->useRealClock(true);
        engine->application().setPlatform(platform);
    }

    // Creates the facade and waits until its slipstream manifest read has ended.
    CachingFacade* startFacade() {
        facade = engine->createGameObject("Caching")->addComponent<CachingFacade>();
        EXPECT_TRUE(engine->runUntil([&] { return facade->IsSlipstreamManifestLoadDone(); }, 10.0));
        return facade;
    }

    // Builds a package; the variant changes its content (and so its hash).
    engine::PackageWriter::Built build(const std::string& name, int variant = 1, const std::string& dependency = {}) {
        // build("walk", 2, "shared") writes its sources to walk-2, with package name "walk",
        // dependency "shared" and a template named "v2". The variant stays out of package.json, so
        // two variants are the same package with different content. Names go into the JSON
        // unescaped and must not contain quotes or backslashes.
        const std::filesystem::path src = sources.path() / (name + "-" + std::to_string(variant));
        const std::string needs = dependency.empty() ? "" : R"(, "dependencies": [")" + dependency + R"("])";
        sources.write(src / "package.json", R"({"name": ")" + name + R"(")" + needs + "}");
        sources.write(src / "templates/Variant.json", R"({"name": "v)" + std::to_string(variant) + R"("})");
        std::filesystem::create_directories(packageFile(name, variant).parent_path());
        std::string error;
        auto built = engine::PackageWriter::pack(src, packageFile(name, variant), &error);
        EXPECT_TRUE(built) << error;
        // A failed pack has already been recorded as a test failure; the default value only lets
        // the test run on without dereferencing an empty result.
        return built.value_or(engine::PackageWriter::Built{});
    }
    std::filesystem::path packageFile(const std::string& name, int variant) const {
        return sources.path() / "built" / (name + "-" + std::to_string(variant) + ".pkg");
    }

    // Serves the built package in the bucket's content folder under path name; its URL.
    std::string serve(const std::string& name, int variant = 1, const std::string& path = {}) {
        const std::string served = kContentPath + (path.empty() ? name : path);
        // The leading slash has to go: joining a path with an absolute one would discard the
        // bucket folder. Serving another variant under the same path overwrites the file, so the
        // URL stays the same while the content changes.
        copy(packageFile(name, variant), bucket.path() / served.substr(1));
        return server.url(served);
    }

    // Places built packages and their build manifest in the read-only assets' slipstream folder.
    void slipstream(const std::vector<std::pair<std::string, int>>& packages) {
        std::vector<std::filesystem::path> files;
        const auto folder = device.path() / "assets/slipstream/Android";
        for (const auto& [name, variant] : packages) {
            // The variant is dropped from the name here: walk-2.pkg is stored as plain "walk".
            copy(packageFile(name, variant), folder / name);
            files.push_back(folder / name);
        }
        std::string error;
        auto manifest = engine::PackageWriter::buildManifest(files, &error);
        ASSERT_TRUE(manifest) << error;
        // The manifest lies beside the packages and is named after their folder, hence
        // Android/Android.
        device.write("assets/slipstream/Android/Android", engine::JsonUtility::ToJson(*manifest));
    }

    static std::shared_ptr<AssetBundleWrapper> wrapper(const std::string& name, engine::Hash128 hash,
                                                       const std::string& url,
                                                       AssetBundleLoadType type = AssetBundleLoadType::UnityCache) {
        return std::make_shared<AssetBundleWrapper>(name, hash, engine::Uri(url), type);
    }
    static Project project(std::vector<std::shared_ptr<ICacheable>> cacheables) {
        Project p;
        p.m_Cacheables = std::move(cacheables);
        return p;
    }

    std::shared_ptr<LoadOutcome> startLoad(Project& p) {
        // The callback holds its own reference to the outcome, so it can still report after the
        // caller has let go of it or after load has given up waiting.
        auto outcome = std::make_shared<LoadOutcome>();
        facade->startRoutine(facade->LoadCacheables(p, [outcome](bool ok) {
            outcome->completed = true;
            outcome->ok = ok;
            ++outcome->calls;
        }));
        return outcome;
    }
    LoadOutcome load(Project& p) {
        auto outcome = startLoad(p);
        EXPECT_TRUE(engine->runUntil([&] { return outcome->completed; }, 20.0)) << "LoadCacheables did not complete";
        // Returns a snapshot: a callback that arrives later is not counted in it. After a timeout,
        // completed is still false.
        return *outcome;
    }

    engine::Preferences& prefs() { return engine::Preferences::of(*engine); }
    std::size_t requestsFor(const std::string& path) const {
        std::size_t n = 0;
        // Compares whole paths, so pass the server path, such as kContentPath plus the name, and
        // not the full URL that serve returns.
        for (const auto& r : server.requests()) n += r.path == path ? 1 : 0;
        return n;
    }

    static void copy(const std::filesystem::path& from, const std::filesystem::path& to) {
        std::filesystem::create_directories(to.parent_path());
        // Without this option copy_file reports an error when the target exists, and a test could
        // not replace a served package.
        std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing);
    }

    testsupport::TempDir device{"quon-facade-device"};
    testsupport::TempDir sources{"quon-facade-sources"};
    testsupport::TempDir bucket{"quon-facade-bucket"};
    // Must stay below bucket, whose path it is constructed from. Members are destroyed in reverse
    // order, so the server also goes before its folder does.
    testsupport::FixtureServer server{bucket.path()};
    std::unique_ptr<engine::Engine> engine;
    CachingFacade* facade = nullptr;
};

}  // namespace facadetest
