// The two audio backends: the recorder that headless runs and dumps rely on, and SDL_mixer (on
// SDL's "dummy" driver, which mixes in real time without a sound card).
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/assets.h"
#include "engine/audio.h"
#include "engine/backend/null/recording_audio.h"
#include "engine/backend/sdl/mixer_audio.h"
#include "engine/director.h"
#include "tools/packgen/manifest.h"
#include "tools/packgen/sounds.h"

namespace {

namespace fs = std::filesystem;
using eng::PlayState;
using Op = eng::RecordingAudioBackend::Op;

// Counts lines, not matches: a line holding the needle twice counts once. A last line without a
// newline is included, and empty text gives 0.
int countLinesWith(const std::string& text, const std::string& needle) {
    int n = 0;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        if (text.substr(start, end - start).find(needle) != std::string::npos) ++n;
        start = end + 1;
    }
    return n;
}

TEST(RuntimeRecordingAudio, RecordsEveryRequestWithItsState) {
    eng::director().reset();
    auto owned = std::make_unique<eng::RecordingAudioBackend>();
    // The backend is handed over to eng::audio() in the next line, so this plain pointer is valid
    // just until the backend is replaced at the end of the test.
    eng::RecordingAudioBackend* rec = owned.get();
    eng::audio().setBackend(std::move(owned));
    // eng::audio() is shared by the whole process; without this, effects logged by an earlier test
    // could upset the count of two below.
    eng::audio().clearLog();

    eng::audio().playBackgroundMusic("mfx/Theme.ogg", true);
    const unsigned once = eng::audio().playEffect("sfx/ding.ogg", false);
    const unsigned rain = eng::audio().playEffect("sfx/rain_2.ogg", true);
    eng::audio().pauseBackgroundMusic();
    EXPECT_EQ(rec->musicState(), PlayState::Paused);
    eng::audio().resumeBackgroundMusic();
    EXPECT_EQ(rec->musicPath(), "mfx/Theme.ogg");
    EXPECT_TRUE(rec->musicLoops());
    EXPECT_EQ(rec->musicState(), PlayState::Playing);

    // A one-shot effect is over at once; a looping one plays until it is stopped or paused.
    EXPECT_FALSE(rec->isEffectPlaying(once));
    EXPECT_TRUE(rec->isEffectPlaying(rain));
    eng::audio().pauseAllEffects();
    EXPECT_EQ(rec->effect(rain)->state, PlayState::Paused);
    eng::audio().stopEffect(rain);
    // Id 0 must not reach the recorder either: the list of requests below holds a single
    // StopEffect, the one for rain.
    eng::audio().stopEffect(0);  // harmless
    EXPECT_EQ(rec->effect(rain)->state, PlayState::Stopped);
    eng::audio().stopBackgroundMusic();
    EXPECT_EQ(rec->musicState(), PlayState::Stopped);

    // The front end's log (what dumps show) agrees.
    const auto& log = eng::audio().effects();
    // Both entries end as stopped: the one-shot because it was over at once, the loop because
    // stopEffect was called on it.
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].state, PlayState::Stopped);
    EXPECT_EQ(log[1].state, PlayState::Stopped);

    std::vector<Op> ops;
    for (const auto& r : rec->requests()) ops.push_back(r.op);
    EXPECT_EQ(ops, (std::vector<Op>{Op::PlayMusic, Op::PlayEffect, Op::PlayEffect, Op::PauseMusic,
                                    Op::ResumeMusic, Op::PauseAllEffects, Op::StopEffect, Op::StopMusic}));
    // Index 2 is the looping effect, after the music and the one-shot. Neither pitch, pan nor gain
    // was passed, so these are the front end's defaults.
    const auto& played = rec->requests()[2];
    EXPECT_EQ(played.path, "sfx/rain_2.ogg");
    EXPECT_TRUE(played.loop);
    EXPECT_EQ(played.id, rain);
    EXPECT_EQ(played.pitch, 1);
    EXPECT_EQ(played.pan, 0);
    EXPECT_EQ(played.gain, 1);
    // Destroys the recorder, so rec and played must not be used after this line.
    eng::audio().setBackend(nullptr);
}

// Sound files: real OGG effects copied from the generated pack, plus an empty and a garbage
// file, under a root of their own.
class RuntimeMixer : public ::testing::Test {
  protected:
    // The files and the asset root have to be ready before a test plays anything, and the driver
    // must be chosen before open(), since SDL reads the variable when it starts audio. channels()
    // is virtual and is called here, not in a constructor, so the override in a derived fixture
    // takes effect.
    void SetUp() override {
        // The process id keeps test processes running at the same time out of each other's files.
        dir = fs::temp_directory_path() / ("tm_mixer_" + std::to_string(::getpid()));
        fs::create_directories(dir / "sfx");
        std::vector<fs::path> effects;
        for (const auto& e : fs::directory_iterator(fs::path(TM_PACK_DIR) / "sfx"))
            if (e.path().extension() == ".ogg") effects.push_back(e.path());
        ASSERT_GE(effects.size(), 2u) << "the generated pack has no sound effects";
        // Directory order is unspecified; sorting makes a.ogg and b.ogg the same two effects on
        // every run with the same pack.
        std::sort(effects.begin(), effects.end());
        fs::copy_file(effects[0], dir / "sfx/a.ogg", fs::copy_options::overwrite_existing);
        fs::copy_file(effects[1], dir / "sfx/b.ogg", fs::copy_options::overwrite_existing);
        std::ofstream(dir / "sfx/empty.ogg").close();
        std::ofstream(dir / "sfx/broken.ogg") << "this is not an ogg file at all";
        eng::assets().setRoots({dir.string()});

        setenv("SDL_AUDIODRIVER", "dummy", 1);
        std::string why;
        mixer = eng::sdl::MixerAudioBackend::open(channels(), &why);
        if (!mixer) GTEST_SKIP() << "no dummy audio device: " << why;
    }
    // Also runs when SetUp failed or skipped, with mixer still null, which reset() accepts. The
    // mixer goes before the files it plays from, and the error_code form keeps a failed removal
    // from throwing.
    void TearDown() override {
        mixer.reset();
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    virtual int channels() const { return eng::sdl::MixerAudioBackend::kDefaultChannels; }

    fs::path dir;
    std::unique_ptr<eng::sdl::MixerAudioBackend> mixer;
};

// With a single channel each new effect has to reuse the one before it, which brings out mix-ups
// between effect ids and channels.
class RuntimeMixerOneChannel : public RuntimeMixer {
  protected:
    int channels() const override { return 1; }
};

// Polls because the dummy driver mixes in real time, so a one-shot needs its actual length to
// finish. The ten seconds bound the wait for one that never ends, such as a loop. A paused effect
// counts as silent here, because isEffectPlaying is false for it.
bool waitUntilSilent(eng::sdl::MixerAudioBackend& m, unsigned id) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (m.isEffectPlaying(id) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return !m.isEffectPlaying(id);
}

TEST_F(RuntimeMixerOneChannel, StoppingAnOldIdLeavesTheChannelsNewEffectAlone) {
    // The channel frees itself when a one-shot effect ends; the next effect gets it.
    ASSERT_TRUE(mixer->playEffect(1, "sfx/a.ogg", false, 1, 0, 1));
    ASSERT_TRUE(waitUntilSilent(*mixer, 1));
    ASSERT_TRUE(mixer->playEffect(2, "sfx/b.ogg", true, 1, 0, 1));
    // Effect 1 is over and its channel now plays effect 2, so a stop that went by the channel once
    // given to id 1 would silence the wrong sound.
    mixer->stopEffect(1);
    EXPECT_TRUE(mixer->isEffectPlaying(2));

    // A paused loop plays on when resumed.
    mixer->pauseAllEffects();
    EXPECT_FALSE(mixer->isEffectPlaying(2));
    EXPECT_TRUE(mixer->resumeEffect(2));
    EXPECT_TRUE(mixer->isEffectPlaying(2));
    EXPECT_FALSE(mixer->resumeEffect(2));  // already playing

    // The only channel is held by a paused effect; a new one takes it over, and the old one can
    // no longer be resumed.
    mixer->pauseAllEffects();
    ASSERT_TRUE(mixer->playEffect(3, "sfx/a.ogg", true, 1, 0, 1));
    EXPECT_FALSE(mixer->resumeEffect(2));
    // A replaced id, zero and an id never used: none of them may touch effect 3, which holds the
    // channel.
    mixer->stopEffect(2);
    mixer->stopEffect(0);
    mixer->stopEffect(77);
    EXPECT_TRUE(mixer->isEffectPlaying(3));
    mixer->stopEffect(3);
    EXPECT_FALSE(mixer->isEffectPlaying(3));
}

// The wait for the one-shot also gives the loop time to run on. Both must sound together, so this
// uses the default number of channels and not the single-channel fixture.
TEST_F(RuntimeMixer, OneShotEffectsEndLoopingOnesDoNot) {
    ASSERT_TRUE(mixer->playEffect(1, "sfx/a.ogg", false, 1, 0, 1));
    ASSERT_TRUE(mixer->playEffect(2, "sfx/b.ogg", true, 1, 0, 1));
    EXPECT_TRUE(waitUntilSilent(*mixer, 1));
    EXPECT_TRUE(mixer->isEffectPlaying(2));
}

// Each file is tried under two ids, once as a one-shot and once looping, yet one line is expected:
// the warning goes by path, not by effect.
TEST_F(RuntimeMixer, UnplayableSoundsWarnOnceAndStaySilent) {
    for (const char* name : {"sfx/missing_mixer.ogg", "sfx/empty.ogg", "sfx/broken.ogg"}) {
        SCOPED_TRACE(name);
        testing::internal::CaptureStderr();
        EXPECT_FALSE(mixer->playEffect(5, name, false, 1, 0, 1));
        EXPECT_FALSE(mixer->playEffect(6, name, true, 1, 0, 1));
        mixer->stopEffect(5);
        // Must end the capture inside the loop, as gtest allows one stderr capture at a time and
        // the next round starts its own.
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(countLinesWith(err, name), 1) << err;
    }
    testing::internal::CaptureStderr();
    mixer->playMusic("mfx/missing_track.ogg", true);
    // Pausing, resuming and stopping with no music started must be harmless and add no further
    // line about the track.
    mixer->pauseMusic();
    mixer->resumeMusic();
    mixer->playMusic("mfx/missing_track.ogg", true);
    mixer->stopMusic();
    EXPECT_EQ(countLinesWith(testing::internal::GetCapturedStderr(), "mfx/missing_track.ogg"), 1);
}

// An effect is decoded whole, so one longer than 30 s (three hours of a purr would be gigabytes
// and seconds of a frozen game) is refused with one warning and the next root's file, the generated
// one, plays instead; with none behind it, the effect stays silent.
TEST_F(RuntimeMixer, EffectsLongerThanThirtySecondsGiveWayToTheGeneratedOne) {
    const fs::path pack = dir / "pack";
    fs::create_directories(pack / "sfx");
    fs::copy_file(dir / "sfx/a.ogg", pack / "sfx/purr.ogg");
    for (const auto& [name, seconds] :
         {std::pair{"purr", 31.0}, {"long_alone", 31.0}, {"just_short", 29.0}}) {
        packgen::SoundSpec spec;
        spec.path = std::string("sfx/") + name + ".ogg";
        spec.name = name;
        spec.seconds = seconds;
        ASSERT_EQ(packgen::writeSound(spec, nullptr, (dir / spec.path).string()), "");
    }
    eng::assets().setRoots({dir.string(), pack.string()});

    testing::internal::CaptureStderr();
    ASSERT_TRUE(mixer->playEffect(1, "sfx/purr.ogg", false, 1, 0, 1));
    EXPECT_TRUE(waitUntilSilent(*mixer, 1)) << "the 31 s file played, not the short one behind it";
    EXPECT_FALSE(mixer->playEffect(2, "sfx/long_alone.ogg", false, 1, 0, 1));
    EXPECT_FALSE(mixer->playEffect(3, "sfx/long_alone.ogg", false, 1, 0, 1));
    EXPECT_TRUE(mixer->playEffect(4, "sfx/just_short.ogg", false, 1, 0, 1));
    mixer->stopEffect(4);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(countLinesWith(err, "longer than 30 s"), 2) << err;
    EXPECT_EQ(countLinesWith(err, "sfx/purr.ogg"), 1) << err;
    EXPECT_EQ(countLinesWith(err, "sfx/long_alone.ogg"), 1) << err;
    EXPECT_EQ(countLinesWith(err, "just_short"), 0) << err;
}

}  // namespace
