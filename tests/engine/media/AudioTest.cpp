/*
 * Checks sound decoding from bytes in memory, and playback on an engine whose clock moves 0.25
 * seconds per step. The decoding tests use generated sounds and damaged variants. The playback
 * test takes one AudioSource through playing, ending, looping, pausing and disabling, and each
 * stage starts from the state the one before left, so their order matters.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/media/AudioClip.h"
#include "engine/media/AudioSource.h"
#include "tests/support/SoundFiles.h"
#include "tests/support/TempDir.h"

using engine::AudioClip;
using engine::AudioSource;
using testsupport::SoundFiles;

namespace {

TEST(AudioClipTest, DecodesWavAndMp3FromMemory) {
    std::string error;
    auto wav = AudioClip::decode(SoundFiles::wav(1.5, 2, 22050), &error);
    ASSERT_TRUE(wav) << error;
    EXPECT_EQ(wav->channels(), 2);
    EXPECT_EQ(wav->frequency(), 22050);
    // Counted per channel: 1.5 s x 22050 = 33075, not doubled for stereo.
    EXPECT_EQ(wav->samples(), 33075);
    EXPECT_FLOAT_EQ(wav->length(), 1.5f);
    EXPECT_NEAR(*std::max_element(wav->data().begin(), wav->data().end()), 0.5f, 0.01f);

    auto mp3 = AudioClip::decode(SoundFiles::mp3(2.0, 1, 44100), &error);
    ASSERT_TRUE(mp3) << error;
    EXPECT_EQ(mp3->channels(), 1);
    EXPECT_EQ(mp3->frequency(), 44100);
    // The encoder pads to whole frames; the decoder's delay handling may trim it again.
    EXPECT_NEAR(mp3->length(), 2.0f, 0.1f);
}

TEST(AudioClipTest, BadBytesAreAnErrorNotACrash) {
    const std::string wav = SoundFiles::wav(0.5);
    // The fourth text has valid RIFF tags but size fields far beyond its few bytes, so the decoder
    // must not take them at their word. Lengths are given where a literal could end early or a
    // byte is repeated.
    const std::string cases[] = {
        "",
        "not a sound at all",
        wav.substr(0, 20),                                     // the header cut short
        std::string("RIFF\xff\xff\xff\x7fWAVEfmt ", 16) + std::string(64, '\xff'),
        std::string(4096, '\0'),
    };
    for (const auto& bytes : cases) {
        std::string error;
        EXPECT_FALSE(AudioClip::decode(bytes, &error)) << bytes.size();
        EXPECT_FALSE(error.empty());
    }
}

TEST(AudioSourceTest, PlaysForTheClipsLengthAndALoopGoesOn) {
    // Declared before the engine that uses its path, so it is destroyed after it.
    testsupport::TempDir device("quon-audio");
    engine::Engine engine(device.path());
    engine.useFixedClock(0.25);
    auto* source = engine.createGameObject("sound")->addComponent<AudioSource>();
    EXPECT_FALSE(source->isPlaying()) << "no clip, nothing to play on awake";
    source->play();
    EXPECT_FALSE(source->isPlaying());

    source->clip = AudioClip::decode(SoundFiles::wav(1.0));
    source->play();
    engine.step(3);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_FLOAT_EQ(source->time(), 0.75f);
    // The fourth quarter reaches 1.0 s. A source that doesn't loop then stops and goes back to
    // time 0.
    engine.step();
    EXPECT_FALSE(source->isPlaying()) << "ends at its length";
    EXPECT_EQ(source->time(), 0.0f);

    source->loop = true;
    engine.time().timeScale = 0.0f;  // sound keeps the real pace
    source->play();
    // Six steps are 1.5 s, which is one full pass of the 1 s clip and 0.5 s of the next.
    engine.step(6);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_FLOAT_EQ(source->time(), 0.5f);
    source->pause();
    engine.step();
    EXPECT_FLOAT_EQ(source->time(), 0.5f);
    source->unPause();
    engine.step();
    EXPECT_FLOAT_EQ(source->time(), 0.75f);
    source->setEnabled(false);
    EXPECT_FALSE(source->isPlaying());
}

}  // namespace
