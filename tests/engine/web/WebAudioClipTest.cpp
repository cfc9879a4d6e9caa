/*
 * Fetches sound files from the fixture server and checks what the audio handler makes of each
 * reply. A good body yields a clip, a body that arrives but is no sound ends as a data processing
 * error, and a missing file ends as a protocol error.
 */
#include <gtest/gtest.h>

#include "engine/web/AudioClipDownloadHandler.h"
#include "tests/engine/web/WebTestFixture.h"
#include "tests/support/SoundFiles.h"

using engine::AudioClipDownloadHandler;
using engine::WebRequest;
using engine::WebRequestResult;

namespace {

// The handler is moved into the request before sending, so tests reach it again through
// downloadHandlerAs.
std::shared_ptr<WebRequest> audioRequest(const std::string& url) {
    auto request = WebRequest::get(url);
    request->setDownloadHandler(std::make_unique<AudioClipDownloadHandler>());
    request->send();
    return request;
}

TEST_F(WebTest, AnAudioClipDownloadDecodesTheSound) {
    served.write("audio/found.mp3", testsupport::SoundFiles::mp3(1.0, 2, 44100));
    served.write("audio/broken.mp3", "<html>no sound</html>");

    auto request = audioRequest(server.url("/audio/found.mp3"));
    ASSERT_TRUE(finish(*request));
    ASSERT_EQ(request->result(), WebRequestResult::Success) << request->error();
    const auto& clip = request->downloadHandlerAs<AudioClipDownloadHandler>()->audioClip();
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->channels(), 2);
    EXPECT_EQ(clip->frequency(), 44100);
    // An MP3 holds whole frames of 1152 samples, so one second at 44100 Hz cannot come out exact.
    EXPECT_NEAR(clip->length(), 1.0f, 0.1f);

    auto broken = audioRequest(server.url("/audio/broken.mp3"));
    ASSERT_TRUE(finish(*broken));
    EXPECT_EQ(broken->result(), WebRequestResult::DataProcessingError);
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test.
    EXPECT_EQ(broken->error().rfind("Audio clip could not be decoded", 0), 0u) << broken->error();
    EXPECT_FALSE(broken->downloadHandlerAs<AudioClipDownloadHandler>()->audioClip());

    auto missing = audioRequest(server.url("/audio/missing.mp3"));
    ASSERT_TRUE(finish(*missing));
    EXPECT_EQ(missing->result(), WebRequestResult::ProtocolError);
}

}  // namespace
