/*
 * Checks packing and loading against each other: a source folder from the fixture is packed, by
 * the quon-pack program in a child process or by calling PackageWriter directly, and the outcome
 * is inspected. The first test follows one package from its printed hash through its assets and
 * live objects to an opened scene, and its steps build on one another. The others cover the build
 * manifest of dependent packages, repeatable output and refused sources. Files are written in the
 * device folder of the fixture, which gtest constructs anew for each test.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <memory>

#include <glm/gtc/epsilon.hpp>

#include "engine/core/FileSystem.h"
#include "engine/json/JsonUtility.h"
#include "engine/packages/PackageBuildManifest.h"
#include "tests/engine/packages/PackageFixture.h"

using namespace engine;
using namespace packagetest;

namespace {

// Runs quon-pack; its standard output, and the exit code in *status.
std::string runPacker(const std::string& arguments, int* status) {
    // The command goes through the shell, so callers put single quotes around each path to keep
    // one with spaces a single argument. QUON_BINARY_DIR has to be a string literal, because it is
    // joined to the text after it at compile time. Error output is dropped, which leaves only
    // standard output in the result.
    const std::string command = std::string(QUON_BINARY_DIR "/bin/quon-pack ") + arguments + " 2>/dev/null";
    // The deleter closes the pipe if appending throws. On the normal path release() gives up
    // ownership first, so pclose runs once and its result can be kept. That result is a wait
    // status, zero for an exit with code 0, and the tests compare it only with zero.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    std::string out;
    std::array<char, 256> buffer{};
    while (pipe && fgets(buffer.data(), buffer.size(), pipe.get())) out += buffer.data();
    *status = pclose(pipe.release());
    return out;
}

bool near(glm::vec3 a, glm::vec3 b) { return glm::all(glm::epsilonEqual(a, b, 1e-4f)); }

class RoundTripTest : public PackageFixture {};

TEST_F(RoundTripTest, PackerBuildsWhatTheEngineLoadsInstantiatesAndOpensAsScenes) {
    const auto src = writeSource();
    const auto file = device / "poi-content";
    int status = -1;
    const std::string printed = runPacker("package '" + src.string() + "' '" + file.string() + "'", &status);
    ASSERT_EQ(status, 0);
    auto hash = Hash128::parse(printed.substr(0, printed.find('\n')));
    ASSERT_TRUE(hash) << printed;

    auto request = load(file);
    ASSERT_FALSE(request->failed()) << request->error();
    auto package = request->package();
    EXPECT_EQ(package->name(), "poi-content");
    EXPECT_EQ(package->hash(), *hash) << "the printed hash is the one the engine computes";
    // Nothing named shared is loaded here, yet the load has succeeded: a declared dependency is
    // recorded for the caller and need not be present.
    EXPECT_EQ(package->manifest().dependencies, std::vector<std::string>{"shared"});
    EXPECT_EQ(package->allAssetNames(), (std::vector<std::string>{"PrefabParent", "Museum", "logo"}));
    EXPECT_EQ(ContentPackage::findLoaded(engine, "poi-content"), package);

    // All assets, on a later frame: the template and the decoded texture (scenes open by name).
    auto assets = package->loadAllAssetsAsync();
    EXPECT_FALSE(assets->isDone());
    ASSERT_TRUE(engine.stepUntil([&] { return assets->isDone(); }, 5));
    // Two of the three names above: Museum is a scene and is left out. The casts below rely on the
    // order of the names, template first and texture second.
    ASSERT_EQ(assets->allAssets().size(), 2u);
    auto prefab = std::dynamic_pointer_cast<ObjectTemplate>(assets->allAssets()[0]);
    auto texture = std::dynamic_pointer_cast<Texture>(assets->allAssets()[1]);
    ASSERT_TRUE(prefab && texture);
    EXPECT_EQ(package->loadAsset<ObjectTemplate>("PrefabParent"), prefab) << "one instance per asset";
    EXPECT_EQ(texture->name(), "logo");
    EXPECT_EQ(texture->width(), 2);
    // This is the last column and row of the 2 by 3 image, so rows flipped between encoding and
    // decoding would put the colour at (1, 0) and fail here.
    EXPECT_EQ(texture->pixel(1, 2), (Texture::Color32{10, 20, 30, 255}));
    EXPECT_EQ(prefab->root.tag, "Instantiate");
    EXPECT_TRUE(engine.allObjects().empty()) << "templates are not live objects";

    // Instantiate under a parent: pose, tag, components with their fields set before awake.
    GameObject* parent = engine.createGameObject("Anchor");
    GameObject* made = prefab->instantiate(engine, &parent->transform());
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->name(), "PrefabParent") << "an unnamed root takes the template's name";
    EXPECT_EQ(made->transform().parent(), &parent->transform());
    EXPECT_TRUE(made->compareTag("Instantiate"));
    EXPECT_TRUE(near(made->transform().localPosition(), {1, 2, 3}));
    EXPECT_TRUE(near(made->transform().localScale(), {2, 2, 2}));
    // A quarter turn about y takes forward from +z to +x. Were 90 read as radians, forward would
    // be about (0.89, 0, -0.45).
    EXPECT_TRUE(near(made->transform().forward(), {1, 0, 0})) << "rotation is Euler degrees";
    auto* spinner = made->getComponent<Spinner>();
    ASSERT_NE(spinner, nullptr);
    EXPECT_FLOAT_EQ(spinner->speed, 4.5f);
    EXPECT_FLOAT_EQ(spinner->speedAtAwake, 4.5f);
    EXPECT_EQ(spinner->label, "top");
    EXPECT_EQ(spinner->steps, (std::vector<int>{1, 2, 3}));
    EXPECT_NE(made->getComponent<Marker>(), nullptr) << "the unknown type is skipped, the rest still loads";
    EXPECT_TRUE(Log::contains("Unknown component type 'NoSuchType' on 'PrefabParent' in package 'poi-content'",
                              LogLevel::Warning));
    GameObject* child = made->findDescendant("VideoPlane");
    ASSERT_NE(child, nullptr);
    EXPECT_FALSE(child->activeSelf());
    EXPECT_FLOAT_EQ(child->getComponent<Spinner>()->speed, 1.0f) << "no fields: the type's defaults";
    EXPECT_FLOAT_EQ(child->getComponent<Spinner>()->speedAtAwake, -1.0f) << "inactive: not awoken";

    // Changing the template changes what it makes next, not what it made.
    prefab->root.scale *= 3.0f;
    GameObject* second = prefab->instantiate(engine);
    EXPECT_TRUE(near(second->transform().localScale(), {6, 6, 6}));
    EXPECT_TRUE(near(made->transform().localScale(), {2, 2, 2}));

    // The package's scene is found and opens by name like any other.
    EXPECT_EQ(package->allScenePaths(), std::vector<std::string>{"Museum"});
    EXPECT_EQ(ContentPackage::findWithScene(engine, "Museum"), package);
    EXPECT_EQ(ContentPackage::findWithScene(engine, "Elsewhere"), nullptr);
    auto open = engine.scenes().loadAsync("Museum");
    ASSERT_TRUE(engine.stepUntil([&] { return open->isDone(); }, 5));
    ASSERT_FALSE(open->failed());
    ASSERT_EQ(open->scene()->rootObjects().size(), 2u);
    GameObject* floor = engine.find("Floor");
    ASSERT_NE(floor, nullptr);
    EXPECT_EQ(floor->scene(), open->scene());
    EXPECT_EQ(floor->getComponent<Spinner>()->label, "floor");
    EXPECT_NE(engine.findWithTag("Light"), nullptr);
}

TEST_F(RoundTripTest, PackerWritesTheBuildManifestWithHashesAndDependencies) {
    // base <- shared <- poi: the manifest lists every package a package needs, its needs first.
    device.write("base/package.json", R"({"name": "base"})");
    device.write("shared/package.json", R"({"name": "shared", "dependencies": ["base"]})");
    device.write("shared/templates/Thing.json", R"({"name": "Thing"})");
    const auto poi = writeSource("poi");
    int status = -1;
    std::vector<std::string> hashes;
    // Packing goes base, shared, poi, so hashes[0] is base and hashes[2] is poi. The manifest
    // command below takes them in the opposite order, which is why its first value is checked
    // against hashes[2].
    for (const auto& [src, out] : {std::pair{device / "base", device / "base.pkg"},
                                   std::pair{device / "shared", device / "shared.pkg"}, std::pair{poi, device / "poi.pkg"}}) {
        const std::string printed = runPacker("package '" + src.string() + "' '" + out.string() + "'", &status);
        ASSERT_EQ(status, 0);
        // A hash prints as 32 characters at the start of the output; cutting there drops the
        // newline, so the text can be compared with m_Hash directly.
        hashes.push_back(printed.substr(0, 32));
    }
    EXPECT_NE(hashes[0], hashes[1]);

    const auto manifestFile = device / "Android";
    runPacker("manifest '" + manifestFile.string() + "' '" + (device / "poi.pkg").string() + "' '" +
                  (device / "shared.pkg").string() + "' '" + (device / "base.pkg").string() + "'",
              &status);
    ASSERT_EQ(status, 0);
    auto text = FileSystem::readText(manifestFile);
    ASSERT_TRUE(text);
    auto manifest = JsonUtility::FromJson<PackageBuildManifest>(*text);
    ASSERT_TRUE(manifest);
    EXPECT_EQ(manifest->m_Keys, (std::vector<std::string>{"poi", "shared", "base"}));
    ASSERT_EQ(manifest->m_Values.size(), 3u);
    EXPECT_EQ(manifest->m_Values[0].m_Hash, hashes[2]);
    EXPECT_EQ(manifest->m_Values[0].m_FileName, "poi.pkg");
    // poi declares only shared; base is listed because shared needs it, and it stands first so
    // that loading in list order meets each need in time.
    EXPECT_EQ(manifest->m_Values[0].m_Dependencies, (std::vector<std::string>{"base", "shared"}));
    EXPECT_EQ(manifest->m_Values[1].m_Dependencies, std::vector<std::string>{"base"});
    EXPECT_TRUE(manifest->m_Values[2].m_Dependencies.empty());
    EXPECT_EQ(manifest->m_Values[2].m_Hash, hashes[0]);
}

TEST_F(RoundTripTest, PackingIsReproducibleAndTheHashFollowsTheContent) {
    const auto src = writeSource();
    auto first = PackageWriter::pack(src, device / "a.pkg");
    auto again = PackageWriter::pack(src, device / "b.pkg");
    ASSERT_TRUE(first && again);
    EXPECT_EQ(first->hash, again->hash);
    EXPECT_EQ(FileSystem::readText(device / "a.pkg"), FileSystem::readText(device / "b.pkg"));
    device.write("src-poi-content/scenes/Museum.json", R"({"roots": [{"name": "Floor2"}]})");
    auto changed = PackageWriter::pack(src, device / "c.pkg");
    ASSERT_TRUE(changed);
    EXPECT_NE(changed->hash, first->hash);
}

TEST_F(RoundTripTest, PackerRefusesBadSourcesWithTheFileAndReason) {
    struct Case {
        const char* file;
        const char* content;
        const char* reason;
    };
    const Case cases[] = {
        {"templates/Broken.json", "{\"name\": ", "templates/Broken.json: not JSON"},
        {"templates/Bad.json", R"({"position": [1, 2]})", "root.position: expected a list of 3 numbers"},
        {"templates/NoType.json", R"({"components": [{"fields": {}}]})", "missing component type"},
        {"scenes/Flat.json", R"([{"name": "x"}])", "missing list \"roots\""},
        {"textures/fake.png", "not an image", "textures/fake.png: not an image"},
        {"textures/notes.txt", "text", "textures are .png, .jpg or .jpeg files"},
        {"textures/PrefabParent.png", "", "duplicate asset name \"PrefabParent\""},
        {"package.json", R"({"name": "../escape"})", "not a plain package name"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const auto src = writeSource("case");
        std::string content = c.content;
        // A real image is needed so that the clash with the PrefabParent template is the reason to
        // refuse. PNG bytes contain zeros, which would cut short a C string in the table, so the
        // image is made here.
        if (std::string(c.file) == "textures/PrefabParent.png") content = Texture(1, 1).encodeToPNG();
        // Adds one bad file to an otherwise good source, or for package.json replaces the good
        // one, so the refusal can come only from this entry.
        device.write(std::filesystem::path("src-case") / c.file, content);
        std::string error;
        EXPECT_FALSE(PackageWriter::pack(src, device / "out.pkg", &error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_FALSE(std::filesystem::exists(device / "out.pkg"));
        // The next case writes into the same folder, and a bad file left behind could make pack
        // fail for the old reason.
        std::filesystem::remove_all(src);
    }
    int status = 0;
    runPacker("package '" + (device / "missing").string() + "' '" + (device / "x.pkg").string() + "'", &status);
    EXPECT_NE(status, 0);
}

}  // namespace
