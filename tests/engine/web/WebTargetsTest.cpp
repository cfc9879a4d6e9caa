/*
 * Sends requests whose bodies go to a file, a texture or plain text, and checks both the result
 * and what is left on the disk. Each test first puts its content into the served or a local
 * folder, then sends, runs frames through finish(), and only then reads the request. Failures are
 * told apart by kind: a body that cannot be stored or decoded is a DataProcessingError, an error
 * reply from the server a ProtocolError, and a local address that cannot be read a
 * ConnectionError. The folders and the server belong to the fixture, so no test sees the files of
 * another.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/media/Texture.h"
#include "engine/web/FileDownloadHandler.h"
#include "engine/web/TextureDownloadHandler.h"
#include "tests/engine/web/WebTestFixture.h"

using engine::FileDownloadHandler;
using engine::RuntimePlatform;
using engine::Texture;
using engine::TextureDownloadHandler;
using engine::WebRequest;
using engine::WebRequestResult;
using testsupport::Reply;

namespace {

// Reads the raw bytes. A file that cannot be opened gives an empty string, which no body compared
// here equals.
std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream out;
    out << in.rdbuf();
    return out.str();
}

TEST_F(WebTest, AFileDownloadTakesItsNameOnlyWhenComplete) {
    // The 17 bytes beyond 3 MiB make the last piece an uneven one, so a tail that is not written
    // out would show.
    std::string body(3 * 1024 * 1024 + 17, '\0');
    // The values repeat every 251 bytes, a prime, so the pattern does not line up with blocks of a
    // power of two. A block lost, doubled or swapped shifts it and the comparison fails: byte 1 is
    // 31, byte 9 is 279 % 251 = 28.
    for (std::size_t i = 0; i < body.size(); ++i) body[i] = static_cast<char>(i * 31 % 251);
    served.write("routes/12/video.mp4", body);
    // The test makes none of the folders under the device, so the download has to create them.
    const auto target = device / "files" / "routes" / "12" / "video.mp4";
    auto request = WebRequest::get(server.url("/routes/12/video.mp4"));
    request->setDownloadHandler(std::make_unique<FileDownloadHandler>(target));
    request->send();
    ASSERT_TRUE(finish(*request));
    EXPECT_EQ(request->result(), WebRequestResult::Success);
    // The bytes are counted even though none of them are kept as text.
    EXPECT_EQ(request->downloadedBytes(), body.size());
    EXPECT_EQ(request->text(), "") << "the body went to the file";
    EXPECT_EQ(readFile(target), body);
    EXPECT_TRUE(noPartialDownloads());
}

TEST_F(WebTest, AFileThatCannotBeWrittenIsADataProcessingError) {
    served.write("a.txt", "a");
    // A plain file takes the place of the parent folder, so neither the folder nor the target in
    // it can be created.
    device.write("blocker", "a file where a folder should be");
    auto request = WebRequest::get(server.url("/a.txt"));
    request->setDownloadHandler(std::make_unique<FileDownloadHandler>(device / "blocker" / "a.txt"));
    request->send();
    ASSERT_TRUE(finish(*request));
    EXPECT_EQ(request->result(), WebRequestResult::DataProcessingError);
    EXPECT_NE(request->error().find("Cannot write"), std::string::npos) << request->error();
    // A count of zero shows that the target is tried before the server is asked.
    EXPECT_EQ(server.requestCount(), 0u) << "nothing is fetched that cannot be stored";
}

TEST_F(WebTest, ATextureDownloadDecodesTheImage) {
    Texture original(4, 3);
    // One pixel off the centre with four different channel values: a picture flipped in either
    // direction would move it, (1, 2) to (1, 0) or (2, 2), and swapped channels would change its
    // colour.
    original.setPixel(1, 2, {200, 100, 50, 255});
    served.write("images/marker.png", original.encodeToPNG());
    // The server delivers this one like any other file, so the transfer succeeds and the failure
    // can only come from the decoding.
    served.write("images/broken.png", "<html>not an image</html>");

    auto request = WebRequest::get(server.url("/images/marker.png"));
    request->setDownloadHandler(std::make_unique<TextureDownloadHandler>());
    request->send();
    ASSERT_TRUE(finish(*request));
    ASSERT_EQ(request->result(), WebRequestResult::Success);
    const auto& texture = request->downloadHandlerAs<TextureDownloadHandler>()->texture();
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->width(), 4);
    EXPECT_EQ(texture->height(), 3);
    EXPECT_EQ(texture->pixel(1, 2), (Texture::Color32{200, 100, 50, 255}));

    auto broken = WebRequest::get(server.url("/images/broken.png"));
    broken->setDownloadHandler(std::make_unique<TextureDownloadHandler>());
    broken->send();
    ASSERT_TRUE(finish(*broken));
    EXPECT_EQ(broken->result(), WebRequestResult::DataProcessingError);
    // rfind with position 0 matches only at the start, so the message must begin with these words.
    EXPECT_EQ(broken->error().rfind("Texture could not be decoded", 0), 0u) << broken->error();
    EXPECT_FALSE(broken->downloadHandlerAs<TextureDownloadHandler>()->texture());

    // Nothing is served under this name. The status of the reply decides the result before the
    // body is looked at, hence a different error than for the broken image.
    auto missing = WebRequest::get(server.url("/images/none.png"));
    missing->setDownloadHandler(std::make_unique<TextureDownloadHandler>());
    missing->send();
    ASSERT_TRUE(finish(*missing));
    EXPECT_EQ(missing->result(), WebRequestResult::ProtocolError) << "an error reply is not decoded";
}

TEST_F(WebTest, LocalFilesLoadThroughTheSamePath) {
    testsupport::TempDir local{"quon-web-local"};
    // The space in the folder name makes the two spellings below differ: the URL needs %20
    // decoded, while the plain path is used as it stands.
    const auto file = local.write("slip stream/ApplicationSlipstream.json", "{\"id\":1}");
    // Stands in for the content of the package: what follows "!/" in a jar URL is looked up in the
    // device folder, so ".../base.apk!/assets/slipstream/Android/Android" reads this file and no
    // package has to exist.
    device.write("assets/slipstream/Android/Android", "manifest");

    struct Case {
        std::string name;
        RuntimePlatform platform;
        std::string url;
        WebRequestResult result;
        std::string text;
    };
    const std::string fileUrl = "file://" + local.path().string() + "/slip%20stream/ApplicationSlipstream.json";
    const std::vector<Case> cases = {
        {"file URL", RuntimePlatform::Editor, fileUrl, WebRequestResult::Success, "{\"id\":1}"},
        {"plain path", RuntimePlatform::Android, file.string(), WebRequestResult::Success, "{\"id\":1}"},
        {"jar on Android", RuntimePlatform::Android, "jar:file:///data/app/com.quon.sample/base.apk!/assets/slipstream/Android/Android",
         WebRequestResult::Success, "manifest"},
        {"jar elsewhere", RuntimePlatform::Editor, "jar:file:///data/app/base.apk!/assets/slipstream/Android/Android",
         WebRequestResult::ConnectionError, ""},
        {"jar leaving the assets", RuntimePlatform::Android, "jar:file:///data/app/base.apk!/assets/../prefs.db",
         WebRequestResult::ConnectionError, ""},
        {"jar leaving escaped", RuntimePlatform::Android, "jar:file:///data/app/base.apk!/assets/%2e%2e/prefs.db",
         WebRequestResult::ConnectionError, ""},
        {"missing file", RuntimePlatform::Android, (local / "nothing.json").string(), WebRequestResult::ConnectionError, ""},
    };
    // The file lies right beside the assets folder, where "assets/../prefs.db" leads. Because it
    // exists, the two leaving cases fail by being refused and not for want of a file; "%2e%2e" is
    // the same step written in escapes.
    device.write("prefs.db", "secret");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set anew for each case before its request is made, as the same kind of jar URL is read
        // on Android and refused in the editor.
        engine->application().setPlatform(c.platform);
        auto request = WebRequest::get(c.url);
        request->send();
        ASSERT_TRUE(finish(*request));
        EXPECT_EQ(request->result(), c.result) << request->error();
        EXPECT_EQ(request->text(), c.text);
        // A local read has no server to give a status, yet reports 200, so callers can treat it
        // like a web reply.
        if (c.result == WebRequestResult::Success) {
            EXPECT_EQ(request->responseCode(), 200);
        }
    }

    auto head = WebRequest::head(file.string());
    head->send();
    ASSERT_TRUE(finish(*head));
    // The JSON text {"id":1} is 8 bytes long; a HEAD request on a local path reports that size.
    EXPECT_EQ(head->responseHeader("Content-Length"), "8");
    auto write = WebRequest::put("file://" + (local / "written.txt").string(), "x");
    write->send();
    ASSERT_TRUE(finish(*write));
    EXPECT_EQ(write->result(), WebRequestResult::ConnectionError) << "local files are read, never written";
    // The folder exists, so a write that was let through would have left the file here.
    EXPECT_FALSE(std::filesystem::exists(local / "written.txt"));
}

}  // namespace
