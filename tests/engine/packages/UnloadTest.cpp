/*
 * Checks what unloading a content package does to the things that came from it. SetUp gives every
 * test one loaded package, its template, two objects made from that template and one unrelated
 * object. The tests then unload with or without the objects, load the name again in the same or a
 * changed version, meet a scene name already taken, and let an engine end while its package is
 * still held. The last one takes the path through the cache, driven by a component's routine. An
 * engine holds a package name once, so tests that need a fresh load unload SetUp's package first.
 */
#include <gtest/gtest.h>

#include "tests/engine/packages/PackageFixture.h"

using namespace engine;
using namespace packagetest;

namespace {

class UnloadTest : public PackageFixture {
protected:
    void SetUp() override {
        file = pack(writeSource(), "poi.pkg");
        package = load(file)->package();
        ASSERT_TRUE(package);
        prefab = package->loadAsset<ObjectTemplate>("PrefabParent");
        ASSERT_TRUE(prefab);
        first = prefab->instantiate(engine);
        second = prefab->instantiate(engine);
        bystander = engine.createGameObject("NotFromThePackage");
    }
    std::filesystem::path file;
    std::shared_ptr<ContentPackage> package;
    std::shared_ptr<ObjectTemplate> prefab;
    Ref<GameObject> first, second, bystander;
};

TEST_F(UnloadTest, WithObjectsDestroysWhatItsTemplatesMade) {
    engine.destroyImmediate(second.get());  // already gone: nothing to do for it
    package->unload(true);
    EXPECT_FALSE(package->isLoaded());
    EXPECT_TRUE(first) << "destroyed at the end of the frame";
    engine.step();
    EXPECT_FALSE(first);
    EXPECT_TRUE(bystander);
    EXPECT_EQ(prefab->instantiate(engine), nullptr) << "its templates make nothing more";
    EXPECT_TRUE(Log::contains("Cannot instantiate 'PrefabParent': package 'poi-content' was unloaded", LogLevel::Error));
    EXPECT_EQ(package->loadAsset("PrefabParent"), nullptr);
    EXPECT_TRUE(package->allScenePaths().empty());
    EXPECT_EQ(ContentPackage::findLoaded(engine, "poi-content"), nullptr);
    EXPECT_FALSE(engine.scenes().hasBuilder("Museum")) << "its scene is no longer registered";
    package->unload(true);  // twice is harmless
}

TEST_F(UnloadTest, WithoutObjectsKeepsThemAndTheTemplatesAlreadyLoaded) {
    package->unload(false);
    // Objects queued for destruction would go during this frame; without the step, the checks
    // below would pass even if unload had queued them.
    engine.step();
    EXPECT_TRUE(first);
    EXPECT_TRUE(second);
    EXPECT_FALSE(engine.scenes().hasBuilder("Museum"));
    EXPECT_EQ(ContentPackage::findLoaded(engine, "poi-content"), nullptr);
    EXPECT_NE(prefab->instantiate(engine), nullptr) << "a template loaded before stays usable";
}

TEST_F(UnloadTest, ANameLoadsOnceUntilUnloaded) {
    // The same content again gives the loaded package; another version waits for an unload.
    EXPECT_EQ(load(file)->package(), package);
    // writeSource writes the same files again, so this package equals the first in content. The
    // scene is changed only afterwards, and the next pack takes the folder directly because
    // another writeSource would put the original scene back.
    const auto newer = pack(writeSource(), "poi-newer.pkg");
    device.write("src-poi-content/scenes/Museum.json", R"({"roots": [{"name": "Changed"}]})");
    const auto changed = pack(device / "src-poi-content", "poi-changed.pkg");
    EXPECT_EQ(load(newer)->package(), package) << "same content under another file name";
    auto refused = load(changed);
    EXPECT_TRUE(refused->failed());
    EXPECT_NE(refused->error().find("package 'poi-content' is already loaded in version " + package->hash().toString()),
              std::string::npos);

    package->unload(true);
    auto reloaded = load(changed)->package();
    ASSERT_TRUE(reloaded);
    EXPECT_NE(reloaded, package);
    EXPECT_NE(reloaded->hash(), package->hash());
    auto open = engine.scenes().loadAsync("Museum");
    ASSERT_TRUE(engine.stepUntil([&] { return open->isDone(); }, 5));
    EXPECT_NE(engine.find("Changed"), nullptr) << "the scene now comes from the reloaded package";
}

TEST_F(UnloadTest, APackageSceneDoesNotReplaceARegisteredOne) {
    package->unload(false);
    bool appSceneBuilt = false;
    // The name has to be free first: SetUp's package had registered Museum too, and the unload
    // above removed it.
    engine.scenes().registerBuilder("Museum", [&](Scene&) { appSceneBuilt = true; });
    auto again = load(file)->package();
    ASSERT_TRUE(again);
    EXPECT_TRUE(Log::contains("Scene 'Museum' of package 'poi-content' is not registered", LogLevel::Warning));
    again->unload(false);
    ASSERT_TRUE(engine.scenes().hasBuilder("Museum")) << "unloading removes only the package's own scenes";
    auto open = engine.scenes().loadAsync("Museum");
    ASSERT_TRUE(engine.stepUntil([&] { return open->isDone(); }, 5));
    EXPECT_TRUE(appSceneBuilt);
}

TEST_F(UnloadTest, PackagesLoadedInAnEngineEndWithIt) {
    // The engine goes first with its objects; the package and template held beyond it are inert.
    auto other = std::make_unique<Engine>(device / "second-device");
    auto held = ContentPackage::loadFromFile(*other, file);
    ASSERT_TRUE(held);
    auto otherPrefab = held->loadAsset<ObjectTemplate>("PrefabParent");
    otherPrefab->instantiate(*other);
    EXPECT_EQ(ContentPackage::findLoaded(engine, "poi-content"), package) << "registries are per engine";
    // held and otherPrefab outlive their engine here, so the calls on held that follow must work
    // without reaching into it.
    other.reset();
    EXPECT_FALSE(held->isLoaded());
    held->unload(true);
    EXPECT_EQ(held->loadAsset("PrefabParent"), nullptr);
}

// The way a scene controller uses a package: it awaits the load from the cache and its
// assets in a routine, places the qualifying templates, and unloads the package with its
// objects when it is destroyed.
struct Placer : ComponentOf<Placer> {
    std::string name;
    Hash128 hash;
    std::shared_ptr<ContentPackage> package;
    std::vector<Ref<GameObject>> placed;
    // Set whether or not the load succeeded, so that a wait on it ends; package tells which it
    // was.
    bool done = false;

    Routine place() {
        auto request = ContentPackage::loadFromCacheAsync(engine(), name, hash);
        co_await request;
        package = request->package();
        if (package) {
            auto assets = package->loadAllAssetsAsync();
            co_await assets;
            for (const auto& asset : assets->allAssets()) {
                auto prefab = std::dynamic_pointer_cast<ObjectTemplate>(asset);
                // Either condition is enough, and a template meeting both, as PrefabParent does,
                // is still placed once. The texture in the list fails the cast and is skipped.
                if (prefab && (prefab->name() == "PrefabParent" || prefab->root.tag == "Instantiate")) {
                    placed.emplace_back(prefab->instantiate(engine()));
                }
            }
        }
        done = true;
    }

protected:
    void start() override { startRoutine(place()); }
    void onDestroy() override {
        if (package) package->unload(true);
    }
};

TEST_F(UnloadTest, ARoutineAwaitsTheCachedPackageAndItsObjectsEndWithTheScene) {
    package->unload(true);
    // Neither the name statue nor this hash is the package's own: the file is stored under a pair
    // the caller chooses, and Placer has to ask with the same pair.
    const Hash128 hash = *Hash128::parse("22222222222222222222222222222222");
    ASSERT_TRUE(PackageCache::of(engine).put("statue", hash, file));
    GameObject* host = engine.createGameObject("PoiPlacement");
    Placer* placer = host->addComponent<Placer>();
    placer->name = "statue";
    placer->hash = hash;
    ASSERT_TRUE(engine.stepUntil([&] { return placer->done; }, 10));
    ASSERT_EQ(placer->placed.size(), 1u);
    // Copied out because the placed list ends with its component, and the last check on the object
    // comes after that.
    Ref<GameObject> placed = placer->placed[0];
    ASSERT_TRUE(placed);
    EXPECT_NE(placed->getComponent<Spinner>(), nullptr);

    engine.destroy(host);
    // The first step destroys host, and its onDestroy unloads the package, which leaves the placed
    // object to go at the end of a frame. The second step gives that a whole frame to happen.
    engine.step();
    engine.step();
    EXPECT_FALSE(placed) << "unloaded together with every object made from it";
    EXPECT_EQ(ContentPackage::findLoaded(engine, "poi-content"), nullptr);
}

}  // namespace
