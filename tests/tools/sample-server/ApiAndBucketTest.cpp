// The apps/projects API and the storage layout of the bucket it points to.
#include <nlohmann/json.hpp>

#include "engine/packages/PackageBuildManifest.h"
#include "tests/tools/sample-server/SampleServerFixture.h"

namespace samplesrvtest {
namespace {

class ApiAndBucketTest : public SampleServerTest {};

// Follows the chain a client depends on: the app record names the bucket and content folder, the
// projects name scenes, the build manifest lists each scene with its dependencies, and every file
// named on the way must be there to fetch.
TEST_F(ApiAndBucketTest, TheManifestProjectsAndBuildManifestFitTogether) {
    const std::string api = server()->apiBaseUrl();
    // The app is addressed by the base64 of its name. Eight letters make two full groups of three
    // and one of two, so 12 characters with one padding sign.
    EXPECT_EQ(sampleserver::ReplyCatalogue::base64("didovudi"), "ZGlkb3Z1ZGk=");
    auto app = get(api + "/apps/" + sampleserver::ReplyCatalogue::base64("havenstad-citywalks") +
                   "?app_version=3&access_token=" + std::string(API_TOKEN));
    ASSERT_TRUE(app);
    ASSERT_EQ(app->status, 200) << app->body;
    const auto record = nlohmann::json::parse(app->body);
    const std::string bucketRoot = server()->storageBaseUrl() + record["bucketname"].get<std::string>() + "/";
    const std::string folder = record["content"]["folder"];
    // The platform folder is appended without a separator, so the record has to supply the slash.
    ASSERT_EQ(folder.back(), '/');
    const std::string contentRoot = bucketRoot + folder + "Android/";

    auto projects = get(api + "/projects/" + std::to_string(record["id"].get<int>()) + "/3?access_token=" +
                        std::string(API_TOKEN));
    ASSERT_TRUE(projects);
    ASSERT_EQ(projects->status, 200);
    const auto list = nlohmann::json::parse(projects->body)["projects"];
    ASSERT_EQ(list.size(), 3u);

    // The build manifest has the same name as the folder it lies in, so the path ends in
    // Android/Android.
    auto manifestReply = get(contentRoot + "Android");
    ASSERT_TRUE(manifestReply);
    ASSERT_EQ(manifestReply->status, 200);
    const auto manifest = engine::JsonUtility::FromJson<engine::PackageBuildManifest>(manifestReply->body);
    ASSERT_TRUE(manifest);
    for (const auto& project : list) {
        const std::string scene = project["scene_name"];
        // Keys and values are parallel lists: the position of the scene in one is the index of its
        // entry in the other. A scene that is not found must stop the test before that index is
        // used.
        const auto at = std::find(manifest->m_Keys.begin(), manifest->m_Keys.end(), scene);
        ASSERT_NE(at, manifest->m_Keys.end()) << scene;
        const auto& entry = manifest->m_Values[static_cast<std::size_t>(at - manifest->m_Keys.begin())];
        EXPECT_EQ(entry.m_Dependencies, std::vector<std::string>{"citywalk-shared"});
        for (const auto& name : entry.m_Dependencies) {
            auto dependency = get(contentRoot + name);
            ASSERT_TRUE(dependency);
            EXPECT_EQ(dependency->status, 200) << name;
        }
        auto package = get(contentRoot + scene);
        ASSERT_TRUE(package);
        EXPECT_EQ(package->status, 200) << scene;
        // Expansion files are addressed from the bucket root, while packages and their
        // dependencies lie in the content folder.
        for (const auto& file : project["expansionfiles"]) {
            auto expansion = get(bucketRoot + file["url"].get<std::string>());
            ASSERT_TRUE(expansion);
            EXPECT_EQ(expansion->status, 200) << file["url"];
        }
    }

    // The token is right in both, so the 400 is about the unknown app and the unknown project.
    for (const std::string& url :
         {api + "/apps/" + sampleserver::ReplyCatalogue::base64("other-app") + "?app_version=3&access_token=" +
              std::string(API_TOKEN),
          api + "/projects/99/3?access_token=" + std::string(API_TOKEN)}) {
        auto res = get(url);
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 400) << url;
    }
}

TEST_F(ApiAndBucketTest, TheBucketServesFilesWithTheirLengthAndNothingOutsideIt) {
    const std::string image = server()->storageBaseUrl() + "havenstad-citywalks/media/images/marker.png";
    httplib::Client client("127.0.0.1", server()->port());
    auto head = client.Head(pathOf(image).c_str());
    ASSERT_TRUE(head);
    EXPECT_EQ(head->status, 200);
    auto body = get(image);
    ASSERT_TRUE(body);
    // A HEAD reply has no body, so its length header is compared with the size of a real download.
    EXPECT_EQ(head->get_header_value("Content-Length"), std::to_string(body->body.size()));
    // A PNG file starts with one non-text byte followed by these three letters.
    EXPECT_EQ(body->body.substr(1, 3), "PNG");

    // A path that climbs out of the bucket gets the same 404 as a missing file. The last one hides
    // its dots as %2e, so the rule has to hold after decoding as well.
    for (const char* path : {"/bucket/../app.json", "/bucket/havenstad-citywalks/media/images/none.png",
                                    "/bucket/%2e%2e/app.json"}) {
        auto res = get(path);
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 404) << path;
    }
}

}  // namespace
}  // namespace samplesrvtest
