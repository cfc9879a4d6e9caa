/*
 * Feeds damaged archives, wrong manifests and broken assets to the package loader and checks how
 * far each failure reaches. A bad archive or manifest fails the whole request, while a bad texture
 * fails only when that asset is loaded. A good package is loaded before the bad ones and must be
 * unchanged after them. The same files also go through the synchronous loader and, with one
 * exception, the package cache.
 */
#include <gtest/gtest.h>

#include "engine/core/FileSystem.h"
#include "tests/engine/packages/PackageFixture.h"

using namespace engine;
using namespace packagetest;

namespace {

class BadInputTest : public PackageFixture {
protected:
    // Writes a real zip with the given entries, so only their content can be at fault. The check
    // is an EXPECT because ASSERT can't be used in a function that returns a value.
    std::filesystem::path zipWith(const std::string& file, std::map<std::string, std::string> entries) {
        PackageArchive archive;
        archive.entries = std::move(entries);
        EXPECT_TRUE(archive.write(device / file));
        return device / file;
    }
    // The counter gives each manifest its own file, so building the whole table first doesn't
    // overwrite earlier cases.
    std::filesystem::path withManifest(const std::string& manifest) {
        return zipWith("manifest-" + std::to_string(++cases_) + ".pkg", {{"manifest.json", manifest}});
    }
    int cases_ = 0;
};

// Each bad file fails its request with the reason, in the result and the log, and leaves
// the package loaded before it untouched.
TEST_F(BadInputTest, BadFilesFailCleanlyAndKeepWhatIsLoaded) {
    auto good = load(pack(writeSource("kept"), "kept.pkg"))->package();
    ASSERT_TRUE(good);
    const auto goodFile = pack(writeSource("kept"), "kept2.pkg");
    // A zip keeps its directory at the end, so the first 200 bytes alone are no longer recognized
    // as an archive.
    const auto truncated = device.write("truncated.pkg", FileSystem::readText(goodFile)->substr(0, 200));

    struct Case {
        std::filesystem::path file;
        // Looked up as a part of the message, in both the request's error and the log. For nested
        // faults it includes the path to the value, such as assets[0].root.children[0].scale.
        const char* reason;
        bool isPackage = false;  // a sound package that fails only because of what is loaded
    };
    const Case cases[] = {
        {device.write("text.pkg", "plain text, not a zip"), "not a zip archive"},
        {device.write("empty.pkg", ""), "not a zip archive"},
        {truncated, "not a zip archive"},
        {device / "missing.pkg", "no such file"},
        {zipWith("bare.pkg", {{"readme.txt", "hello"}}), "no manifest.json in the archive"},
        {withManifest("{not json"), "wrong manifest: not JSON"},
        {withManifest("[1, 2]"), "expected a JSON object"},
        {withManifest(R"({"format": 1, "assets": []})"), "manifest.name: missing or not a plain package name"},
        {withManifest(R"({"name": "../up", "format": 1, "assets": []})"), "not a plain package name"},
        {withManifest(R"({"name": "p", "assets": []})"), "missing format version"},
        {withManifest(R"({"name": "p", "format": 2, "assets": []})"), "unsupported format version 2"},
        {withManifest(R"({"name": "p", "format": 1})"), "missing list of assets"},
        {withManifest(R"({"name": "p", "format": 1, "assets": [{"kind": "sound", "name": "s"}]})"),
         "assets[0].kind: unknown asset kind \"sound\""},
        {withManifest(R"({"name": "p", "format": 1, "assets": [{"kind": "template", "name": "t"}]})"),
         "assets[0].root: missing node tree"},
        {withManifest(R"({"name": "p", "format": 1, "assets": [{"kind": "template", "name": "t", "root": {}},
                                                              {"kind": "scene", "name": "t", "roots": []}]})"),
         "duplicate asset name \"t\""},
        {withManifest(R"({"name": "p", "format": 1, "assets": [{"kind": "template", "name": "t",
             "root": {"children": [{"scale": [1, "x", 1]}]}}]})"),
         "assets[0].root.children[0].scale: expected a list of 3 numbers"},
        {withManifest(R"({"name": "p", "format": 1, "assets": [{"kind": "template", "name": "t",
             "root": {"components": [{"type": "Spinner", "fields": [1]}]}}]})"),
         "components[0].fields: expected an object"},
        {withManifest(R"({"name": "p", "format": 1, "assets": [{"kind": "texture", "name": "t", "file": "t.png"}]})"),
         "texture 't' names the missing entry 't.png'"},
        {withManifest(R"({"name": "kept", "format": 1, "assets": []})"), "package 'kept' is already loaded in version", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        // Cleared for each case, so a reason logged for an earlier file can't satisfy the checks
        // below.
        Log::clearCaptured();
        auto request = load(c.file);
        EXPECT_TRUE(request->failed());
        EXPECT_EQ(request->package(), nullptr);
        EXPECT_NE(request->error().find(c.reason), std::string::npos) << request->error();
        EXPECT_TRUE(Log::contains(c.reason, LogLevel::Error));
        EXPECT_TRUE(Log::contains("[ContentPackage] Failed to load content package " + c.file.string(), LogLevel::Error));
        std::string error;
        // The synchronous loader must refuse the same file as the request did.
        EXPECT_EQ(ContentPackage::loadFromFile(engine, c.file, &error), nullptr);
        // The last case is left out because its file is a valid package: it fails to load only
        // while "kept" is loaded, which doesn't matter to the cache. The others get a well-formed
        // name and hash, so the refusal comes from the file.
        if (!c.isPackage) {
            EXPECT_FALSE(PackageCache::of(engine).put("p", *Hash128::parse("11111111111111111111111111111111"), c.file));
        }
    }
    // Only "kept" may remain, as the same object as before, so no failed load was registered or
    // replaced it.
    EXPECT_EQ(ContentPackage::allLoaded(engine).size(), 1u);
    EXPECT_EQ(ContentPackage::findLoaded(engine, "kept"), good);
    EXPECT_TRUE(good->isLoaded());
    EXPECT_TRUE(engine.scenes().hasBuilder("Museum"));
    // None of the refused puts may have left a version behind.
    EXPECT_FALSE(PackageCache::of(engine).isVersionCached("p", *Hash128::parse("11111111111111111111111111111111")));
}

TEST_F(BadInputTest, UndecodableTextureFailsAloneAndDeepTreesDoNotCrash) {
    const std::string manifest = R"({"name": "p", "format": 1, "assets": [
        {"kind": "texture", "name": "broken", "file": "broken.png"}, {"kind": "template", "name": "t", "root": {}}]})";
    auto package = load(zipWith("tex.pkg", {{"manifest.json", manifest}, {"broken.png", "garbage"}}))->package();
    ASSERT_TRUE(package);
    // The package itself loaded, because its manifest is right and the named entry exists. The
    // bytes are decoded only when the asset is asked for.
    EXPECT_EQ(package->loadAsset("broken"), nullptr);
    EXPECT_TRUE(Log::contains("Texture 'broken' of package 'p' cannot be decoded", LogLevel::Error));
    // The texture that can't be decoded is left out of the result, and the template remains.
    EXPECT_EQ(package->loadAllAssets().size(), 1u);
    EXPECT_EQ(package->loadAsset("absent"), nullptr);
    package->unload(false);

    // Nesting past what the JSON parser accepts is refused, not a stack overflow.
    std::string deep;
    // Opens 5000 levels and closes them in matching order below, so the text is balanced and its
    // depth is the only thing wrong.
    for (int i = 0; i < 5000; ++i) deep += R"({"children": [)";
    deep += "{}";
    for (int i = 0; i < 5000; ++i) deep += "]}";
    auto request = load(withManifest(R"({"name": "deep", "format": 1, "assets": [{"kind": "template", "name": "t",
        "root": )" + deep + "}]}"));
    EXPECT_TRUE(request->failed());
}

}  // namespace
