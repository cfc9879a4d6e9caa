/*
 * Checks how server replies and a build manifest turn into the list of things a project has to
 * download. Literal JSON replies are read into one App, its projects are looked up by scene and
 * theme, and a parsed BuildManifest together with the storage addresses fills each project's
 * cacheables. Request URLs depend on process-wide settings, so the fixture clears these around
 * each test. Unreadable replies, bad hashes, unknown dates and scenes absent from the manifest are
 * covered along with the normal path.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/culture/Culture.h"
#include "engine/culture/DateTimeText.h"
#include "engine/json/JsonUtility.h"
#include "engine/settings/Settings.h"
#include "networkingtoolkit/App.h"
#include "networkingtoolkit/AssetBundleWrapper.h"
#include "networkingtoolkit/BuildManifest.h"
#include "networkingtoolkit/FileWrapper.h"
#include "networkingtoolkit/ProjectApi.h"

using namespace RerivavOveda::NetworkingToolkit;
using Classes::ApplicationServerConfig;
using Classes::AssetBundleLoadType;
using Classes::AssetBundleWrapper;
using Classes::BuildManifest;
using Classes::FileWrapper;
using Classes::ProjectApi;
using JSONObjects::App;
using JSONObjects::Project;

namespace {

// Lower-case text of the hashes in kManifest. The manifest holds this one in upper case, so
// comparing it with toString also checks that the output is lower case.
constexpr const char* kHashA = "0123456789abcdef0123456789abcdef";
constexpr const char* kHashB = "fedcba9876543210fedcba9876543210";
constexpr const char* kHashScene = "00112233445566778899aabbccddeeff";

const char* kAppReply = R"({
  "id": 7, "name": "Havenstad", "bucketname": "havenstad-citywalks", "infotext": "walks",
  "content": {"id": 3, "versionnumber": 12, "folder": "builds/3/", "app_id": 7, "changelog": "new"},
  "unknown": true
})";

// Projects 1 and 3 share both scene and template, while project 2 differs from them in template
// only by a capital W. The look-up tests depend on these duplicates and on that difference in
// case.
const char* kProjectsReply = R"({"projects": [
  {"id": 1, "name": "Museum", "template_name": "walk", "scene_name": "Museum",
   "expansionfiles": [{"name": "welcome", "extension": "png", "url": "builds/3/expansion/welcome.png",
                       "filetype": "image", "updated_at": "2026-03-01T10:00:00Z"}]},
  {"id": 2, "name": "Harbour", "template_name": "Walk", "scene_name": "Harbour"},
  {"id": 3, "name": "Museum again", "template_name": "walk", "scene_name": "Museum"}
]})";

// Harbour is the fourth key but there is no fourth value, so it has no record, although project 2
// names it as its scene. Both the pairing test and the missing-scene test rely on this gap.
const char* kManifest = R"({
  "m_Keys": ["Museum", "shared", "textures", "Harbour"],
  "m_Values": [
    {"m_FileName": "Museum", "m_Crc": 0, "m_Hash": "00112233445566778899aabbccddeeff", "m_Dependencies": ["shared", "textures"]},
    {"m_FileName": "shared", "m_Crc": 0, "m_Hash": "0123456789ABCDEF0123456789ABCDEF", "m_Dependencies": []},
    {"m_FileName": "textures", "m_Crc": 4294967295, "m_Hash": "fedcba9876543210fedcba9876543210", "m_Dependencies": []}
  ]})";

class ManifestModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::setEcho(false);
        engine::Log::clearCaptured();
        engine::Settings::shared().clear();
    }
    void TearDown() override {
        engine::Settings::shared().clear();
        engine::Culture::setCurrent("");
        engine::Log::setEcho(true);
    }

    static App readApp() {
        auto app = engine::JsonUtility::FromJson<App>(kAppReply);
        EXPECT_TRUE(app);
        // The second reply is laid over the app that the first one created, so the order matters:
        // FromJsonOverwrite needs an existing object and must leave id, name and content as they
        // were.
        EXPECT_TRUE(engine::JsonUtility::FromJsonOverwrite(kProjectsReply, *app));
        return *app;
    }
};

TEST_F(ManifestModelTest, AppAndProjectsRepliesReadIntoOneApp) {
    App app = readApp();
    EXPECT_EQ(app.id, 7);
    EXPECT_EQ(app.name, "Havenstad") << "the projects reply leaves the app's own keys alone";
    EXPECT_EQ(app.bucketname, "havenstad-citywalks");
    EXPECT_EQ(app.content.folder, "builds/3/");
    EXPECT_EQ(app.content.versionnumber, 12);
    ASSERT_EQ(app.projects.size(), 3u);
    EXPECT_EQ(app.projects[0].scene_name, "Museum");
    ASSERT_EQ(app.projects[0].expansionfiles.size(), 1u);
    EXPECT_EQ(app.projects[0].expansionfiles[0].url, "builds/3/expansion/welcome.png");
    EXPECT_TRUE(app.projects[1].expansionfiles.empty());

    // What an HTTP 400 stores is an empty app; a reply that is no JSON object reads as nothing.
    auto empty = engine::JsonUtility::FromJson<App>("{}");
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->id, 0);
    EXPECT_TRUE(empty->projects.empty());
    // Text that is not JSON and JSON that is not an object both give no value, which a caller can
    // tell apart from the empty app that "{}" gives.
    EXPECT_FALSE(engine::JsonUtility::FromJson<App>("<html>502 Bad Gateway</html>"));
    EXPECT_FALSE(engine::JsonUtility::FromJson<App>("[]"));
}

TEST_F(ManifestModelTest, ProjectLookUpsMatchExactly) {
    App app = readApp();
    ASSERT_NE(app.GetProjectWithScene("Museum"), nullptr);
    EXPECT_EQ(app.GetProjectWithScene("Museum")->id, 1) << "the first project with that scene";
    EXPECT_EQ(app.GetProjectWithScene("museum"), nullptr);
    EXPECT_EQ(app.GetProjectWithScene(""), nullptr);

    struct Case {
        const char* theme;
        std::vector<int> ids;
    };
    // Themes are compared with template_name, case included. Unlike the scene look-up, which stops
    // at the first match, this one returns every match in list order: "walk" gives 1 and 3, "Walk"
    // gives only 2, and "WALK" gives an empty list.
    for (const Case& c : {Case{"walk", {1, 3}}, Case{"Walk", {2}}, Case{"WALK", {}}, Case{"", {}}}) {
        SCOPED_TRACE(c.theme);
        std::vector<int> ids;
        for (Project* project : app.GetProjectsForTheme(c.theme)) ids.push_back(project->id);
        EXPECT_EQ(ids, c.ids);
    }
}

TEST_F(ManifestModelTest, BuildManifestPairsNamesWithRecords) {
    auto manifest = BuildManifest::Parse(kManifest);
    ASSERT_TRUE(manifest);
    // Names and records are paired by position, and a key without a value is dropped: four keys
    // against three values leave the first three names.
    EXPECT_EQ(manifest->GetAllAssetBundles(), (std::vector<std::string>{"Museum", "shared", "textures"}))
        << "four keys and three values know three packages";
    EXPECT_FALSE(manifest->Contains("Harbour"));
    EXPECT_EQ(manifest->GetAssetBundleHash("shared").toString(), kHashA) << "either case of hex digits";
    EXPECT_EQ(manifest->GetAllDependencies("Museum"), (std::vector<std::string>{"shared", "textures"}));
    // An unknown name gives an empty list, as does a known package without dependencies such as
    // "shared". Only Contains, or the invalid hash below, tells the two apart.
    EXPECT_TRUE(manifest->GetAllDependencies("Harbour").empty());
    EXPECT_FALSE(manifest->GetAssetBundleHash("Harbour").isValid());
    // The largest value that 32 unsigned bits can hold, 2^32 - 1; a signed 32-bit field could not
    // represent it.
    EXPECT_EQ(manifest->stored().m_Values[2].m_Crc, 4294967295) << "the checksum is unsigned 32-bit";

    // A hash that cannot be read does not fail the whole manifest: the package stays listed and
    // only its hash is invalid.
    auto badHash = BuildManifest::Parse(R"({"m_Keys": ["x"], "m_Values": [{"m_Hash": "not-a-hash"}]})");
    ASSERT_TRUE(badHash);
    EXPECT_TRUE(badHash->Contains("x"));
    EXPECT_FALSE(badHash->GetAssetBundleHash("x").isValid()) << "never counts as cached";

    // Empty text, plain text, an array and a truncated object must all give no manifest at all.
    for (const char* unreadable : {"", "not json", "[1, 2]", "{\"m_Keys\": "}) {
        SCOPED_TRACE(unreadable);
        EXPECT_FALSE(BuildManifest::Parse(unreadable)) << "a failed step, not an empty build";
    }
}

TEST_F(ManifestModelTest, BundleIdentifierIsSentAsBase64WithPadding) {
    struct Case {
        const char* identifier;
        const char* base64;
    };
    // Three bytes become four characters, and a shorter last group is padded: "a" ends in two
    // equals signs, "ab" in one and "abc" in none. The last case has the bytes FB FF, whose
    // six-bit groups are 62, 63 and 60, giving "+/8=". This pins the standard alphabet, not the
    // URL variant with "-" and "_", and needs the bytes to be treated as unsigned.
    for (const Case& c : {Case{"didovudi", "ZGlkb3Z1ZGk="}, Case{"", ""}, Case{"a", "YQ=="}, Case{"ab", "YWI="},
                          Case{"abc", "YWJj"}, Case{"com.quon.sample", "Y29tLnF1b24uc2FtcGxl"},
                          Case{"\xfb\xff", "+/8="}}) {
        SCOPED_TRACE(c.identifier);
        EXPECT_EQ(ProjectApi::GetBundleAsBase(c.identifier), c.base64);
    }
}

TEST_F(ManifestModelTest, RequestUrlsAndStorageLayout) {
    // The API base is given without a trailing slash and the storage base with one; the expected
    // URLs below hold for that pairing.
    engine::Settings::shared().setOverride(ProjectApi::API_URL_SETTING, "https://apps.example.test/api");
    engine::Settings::shared().setOverride(ProjectApi::STORAGE_BASE_SETTING, "http://storage.example.test/");
    ApplicationServerConfig config;
    config.m_ApplicationIdentifier = "didovudi";
    config.m_ApplicationVersion = 4;
    App app = readApp();

    // The app version 4 is sent as a query parameter here but as a path segment after the app id 7
    // in the projects URL, which does not carry the identifier.
    EXPECT_EQ(ProjectApi::AppUrl(config),
              "https://apps.example.test/api/apps/ZGlkb3Z1ZGk=?app_version=4&access_token=3b4e8578a95e3f920d63e458bedc7840")
        << "the built-in token is the setting's default";
    EXPECT_EQ(ProjectApi::ProjectsUrl(config, app),
              "https://apps.example.test/api/projects/7/4?access_token=3b4e8578a95e3f920d63e458bedc7840");

    // The same config and app now give a different URL, so the token is looked up again on each
    // call and not kept from the first one.
    engine::Settings::shared().setOverride(ProjectApi::ACCESS_TOKEN_SETTING, "deployment-token");
    EXPECT_EQ(ProjectApi::ProjectsUrl(config, app),
              "https://apps.example.test/api/projects/7/4?access_token=deployment-token");

    EXPECT_EQ(ProjectApi::BucketRoot(app).toString(), "http://storage.example.test/havenstad-citywalks/");
    // Built up as storage base, bucket name, the app's content folder and then the platform
    // folder. The build manifest is a file inside that last folder with the same name, so its URL
    // ends in Android/Android.
    EXPECT_EQ(ProjectApi::ContentRoot(app).toString(), "http://storage.example.test/havenstad-citywalks/builds/3/Android/");
    EXPECT_EQ(ProjectApi::BuildManifestUrl(app).toString(),
              "http://storage.example.test/havenstad-citywalks/builds/3/Android/Android");

    const auto headers = ProjectApi::RequestHeaders();
    ASSERT_EQ(headers.size(), 3u);
    EXPECT_EQ(headers[0], (std::pair<std::string, std::string>{"Cache-Control", "max-age=0, no-cache, no-store"}));
}

TEST_F(ManifestModelTest, SetDependenciesListsDependenciesThenSceneThenFiles) {
    engine::Settings::shared().setOverride(ProjectApi::STORAGE_BASE_SETTING, "http://storage.example.test/");
    App app = readApp();
    // The date of this second file is deliberately unreadable; the file must still be listed, with
    // a default DateTime.
    app.projects[0].expansionfiles.push_back({"notes", "txt", "builds/3/expansion/notes.txt", "text", "no date"});
    auto manifest = BuildManifest::Parse(kManifest);
    ASSERT_TRUE(manifest);
    const engine::Uri bucket = ProjectApi::BucketRoot(app);
    const engine::Uri content = ProjectApi::ContentRoot(app);

    Project& museum = app.projects[0];
    // A stale entry from an earlier run. Two dependencies, the scene and two files make 5, so a
    // count of 6 would mean that the old list was appended to.
    museum.m_Cacheables.push_back(std::make_shared<FileWrapper>(engine::Uri("http://old.example.test/x")));
    museum.SetDependencies(*manifest, bucket, content);
    auto cacheables = museum.GetCacheables();
    ASSERT_EQ(cacheables.size(), 5u) << "an earlier list is replaced";
    struct Expected {
        const char* name;
        const char* hash;
    };
    // Dependencies stand before the scene package that needs them, in the order the manifest lists
    // them. Code that works through the list from the front therefore reaches "shared" and
    // "textures" before "Museum".
    const Expected packages[] = {{"shared", kHashA}, {"textures", kHashB}, {"Museum", kHashScene}};
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        auto wrapper = std::dynamic_pointer_cast<AssetBundleWrapper>(cacheables[i]);
        ASSERT_TRUE(wrapper);
        EXPECT_EQ(wrapper->GetName(), packages[i].name);
        EXPECT_EQ(wrapper->GetHash().toString(), packages[i].hash);
        EXPECT_EQ(wrapper->GetLoadType(), AssetBundleLoadType::UnityCache);
        EXPECT_EQ(wrapper->GetRemoteUri().toString(),
                  std::string("http://storage.example.test/havenstad-citywalks/builds/3/Android/") + packages[i].name);
    }
    auto dated = std::dynamic_pointer_cast<FileWrapper>(cacheables[3]);
    ASSERT_TRUE(dated);
    // Files resolve against the bucket root and packages against the content root. The file's url
    // already contains builds/3/, so resolving it against the content root would repeat that
    // folder.
    EXPECT_EQ(dated->GetRemoteUri().toString(),
              "http://storage.example.test/havenstad-citywalks/builds/3/expansion/welcome.png");
    EXPECT_EQ(dated->GetLastUpdated(), *engine::DateTimeText::parse("2026-03-01T10:00:00Z"));
    auto undated = std::dynamic_pointer_cast<FileWrapper>(cacheables[4]);
    ASSERT_TRUE(undated);
    EXPECT_EQ(undated->GetLastUpdated(), FileWrapper::DateTime()) << "a date that does not read is unknown";
}

TEST_F(ManifestModelTest, ProjectWhoseSceneIsMissingGetsNoPackagesAndOthersGoOn) {
    App app = readApp();
    Project noScene;
    noScene.id = 9;
    noScene.expansionfiles.push_back({"a", "png", "a.png", "image", ""});
    app.projects.push_back(noScene);
    // Harbour has no files in kProjectsReply. With this one added, a count of 1 shows that files
    // are still listed when the packages are left out.
    app.projects[1].expansionfiles.push_back({"b", "png", "b.png", "image", ""});
    auto manifest = BuildManifest::Parse(kManifest);
    ASSERT_TRUE(manifest);

    // Iterates by reference because SetDependencies changes the projects inside app. Expected
    // counts are 4 for project 1 (two dependencies, scene, file), 1 for project 2 (file), 3 for
    // project 3 (two dependencies, scene) and 1 for project 9 (file).
    for (Project& project : app.projects) {
        project.SetDependencies(*manifest, engine::Uri("http://s.test/b/"), engine::Uri("http://s.test/b/c/Android/"));
    }
    // Harbour is not in the manifest: only its file, and the log says why.
    ASSERT_EQ(app.projects[1].m_Cacheables.size(), 1u);
    EXPECT_TRUE(std::dynamic_pointer_cast<FileWrapper>(app.projects[1].m_Cacheables[0]));
    // A scene that is named but not in the manifest is logged as an error with the scene and the
    // project id, and the remaining projects are still processed.
    EXPECT_TRUE(engine::Log::contains("Scene Harbour of project 2 is not in the build manifest", engine::LogLevel::Error));
    EXPECT_EQ(app.projects[0].m_Cacheables.size(), 4u) << "projects before it are complete";
    EXPECT_EQ(app.projects[2].m_Cacheables.size(), 3u) << "projects after it go on";
    // No scene: no packages, no complaint.
    ASSERT_EQ(app.projects[3].m_Cacheables.size(), 1u);
    EXPECT_FALSE(engine::Log::contains("project 9"));
}

}  // namespace
