/*
 * Drives an audio control through play, pause, drag, stop and panel closing, and checks that the
 * audio source's time and the slider stay in step. The slider runs from 0 to 100 over the clip, so
 * on ten seconds a value of 50 means 5 s. While playing, the control moves the slider once a
 * second; while dragging, the slider moves the playback time instead.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "app/poi/AudioPlayController.h"
#include "engine/core/Engine.h"
#include "engine/media/AudioClip.h"
#include "engine/media/AudioSource.h"
#include "engine/ui/Slider.h"
#include "tests/support/TempDir.h"

namespace {

// A POI panel's audio control on a ten-second clip, stepped at 10 frames a second.
class AudioPlayControllerTest : public ::testing::Test {
protected:
    void SetUp() override { make(10.0f); }
    // Builds a fresh engine and panel, also in the middle of a test. The old engine is destroyed
    // first, as both use the same directory, and the three raw pointers are then set again because
    // the old ones point into it.
    void make(float seconds) {
        running.reset();
        running = std::make_unique<engine::Engine>(dir.path());
        running->useFixedClock(0.1);
        auto batch = running->beginAwakeBatch();
        engine::GameObject* go = running->createGameObject("AudioPanel");
        source = go->addComponent<engine::AudioSource>();
        source->playOnAwake = false;
        if (seconds > 0) {
            // At 100 samples a second, ten seconds make 1000 silent samples. A length of 0 leaves
            // the source without a clip.
            source->clip = std::make_shared<engine::AudioClip>(1, 100, std::vector<float>(static_cast<std::size_t>(seconds * 100)));
        }
        slider = go->addComponent<engine::Slider>();
        slider->setRange(0, 100);
        control = go->addComponent<AudioPlayController>();
        control->sliderControl = slider;
    }
    // Adding 0.5 rounds to whole frames: 1.6 s gives 16 frames even if the product falls just
    // below 16.
    void seconds(double s) { running->step(static_cast<int>(s * 10 + 0.5)); }

    testsupport::TempDir dir{"quon-audio-control"};
    std::unique_ptr<engine::Engine> running;
    engine::AudioSource* source = nullptr;
    engine::Slider* slider = nullptr;
    AudioPlayController* control = nullptr;
};

TEST_F(AudioPlayControllerTest, PlayFollowsTheSliderEverySecondAndPauseStopsFollowing) {
    running->step();
    control->OnPlayPause();
    EXPECT_TRUE(source->isPlaying());
    seconds(0.5);
    EXPECT_FLOAT_EQ(slider->value(), 0.0f) << "the first update comes after one second";
    seconds(1.6);
    // 2.1 s have now played and the last update came at about 2 s, which is 20 on the slider. The
    // tolerance of 1.5 allows for an update one frame early or late, as a frame is worth 1.
    EXPECT_NEAR(slider->value(), 20.0f, 1.5f);
    control->OnPlayPause();
    EXPECT_FALSE(source->isPlaying());
    EXPECT_FALSE(control->isUpdating());
    const float pausedAt = source->time();
    control->OnPlayPause();
    EXPECT_TRUE(source->isPlaying());
    EXPECT_NEAR(source->time(), pausedAt, 1e-4f) << "play goes on where it paused";
}

TEST_F(AudioPlayControllerTest, DraggingSeeksAndRestoresWhetherItPlayed) {
    struct Case {
        const char* name;
        bool playing;
        float to;        // slider value dragged to
        float expected;  // playback time afterwards
    };
    const Case cases[] = {
        {"while playing it resumes", true, 50, 5.0f},
        {"while paused it stays paused", false, 30, 3.0f},
        {"to the end it stays inside the clip", true, 100, 10.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        make(10.0f);
        running->step();
        control->OnPlayPause();
        seconds(1.0);
        if (!c.playing) control->OnPlayPause();
        control->OnBeginDrag();
        EXPECT_FALSE(source->isPlaying());
        EXPECT_FALSE(control->isUpdating());
        ASSERT_TRUE(slider->drag(c.to));
        // Strictly below the length even when dragged to 100: with the next check, the time must
        // lie between 9.999 and 10 s.
        EXPECT_LT(source->time(), 10.0f);
        EXPECT_NEAR(source->time(), c.expected, 1e-3f) << "seeking while dragging";
        control->OnEndDrag();
        EXPECT_EQ(source->isPlaying(), c.playing);
        // Following the slider resumes after a drag in the paused case too, unlike playback.
        EXPECT_TRUE(control->isUpdating());
        EXPECT_NEAR(source->time(), c.expected, 1e-3f);
    }
}

TEST_F(AudioPlayControllerTest, StopAndClosingThePanelRewindToTheStart) {
    for (bool byPanel : {false, true}) {
        SCOPED_TRACE(byPanel ? "panel closed" : "stop");
        make(10.0f);
        running->step();
        control->OnPlayPause();
        seconds(2.1);
        ASSERT_GT(slider->value(), 0.0f);
        if (byPanel) {
            control->OnPoiToggle(true);
            EXPECT_TRUE(source->isPlaying()) << "opening the panel changes nothing";
            control->OnPoiToggle(false);
        } else {
            control->OnStop();
        }
        EXPECT_FALSE(source->isPlaying());
        EXPECT_FLOAT_EQ(source->time(), 0.0f);
        EXPECT_FLOAT_EQ(slider->value(), 0.0f);
        EXPECT_FALSE(control->isUpdating());
    }
}

TEST_F(AudioPlayControllerTest, WithoutAPlayableClipTheSliderStaysAtZeroAndPlayDoesNothing) {
    for (float length : {0.0f, 0.001f}) {
        SCOPED_TRACE(length);
        make(length);
        // The tiny length only gets this case past the null check in make; the clip itself is
        // replaced by an empty one.
        if (length > 0) source->clip = std::make_shared<engine::AudioClip>();  // a clip without samples
        running->step();
        control->OnPlayPause();
        EXPECT_FALSE(source->isPlaying());
        // Called directly, because nothing is playing that would drive the update. With a clip
        // length of zero there is no ratio to show, so the slider must read 0.
        control->UpdateTime();
        EXPECT_FLOAT_EQ(slider->value(), 0.0f);
        control->OnBeginDrag();
        slider->drag(60);
        control->OnEndDrag();
        EXPECT_FLOAT_EQ(source->time(), 0.0f);
        // Nothing is checked afterwards: the call only has to return.
        control->OnClick();
    }
}

}  // namespace
