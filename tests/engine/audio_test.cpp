// The audio front end: effect ids, the effect log and music state.
#include "engine/audio.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "tests/engine/engine_fixture.h"

using namespace eng;
using enginetest::EngineTest;

namespace {

// Keeps effects sounding until told otherwise, and can refuse to start one.
class ScriptedBackend : public AudioBackend {
  public:
    // Tests write to this map directly to play the part of the device: setting an entry to false
    // means the effect ran out by itself. An id that was never started reads as false, because
    // operator[] inserts a default entry.
    std::map<unsigned, bool> sounding;
    // Music calls, pause-all and resumes are appended here in order, so one string comparison
    // checks both the sequence and that nothing extra was sent. Starting or stopping an effect
    // leaves no trace in it.
    std::string calls;
    bool refuse = false;
    void playMusic(const std::string& path, bool) override { calls += "play " + path + ";"; }
    void stopMusic() override { calls += "stop;"; }
    void pauseMusic() override { calls += "pause;"; }
    void resumeMusic() override { calls += "resume;"; }
    bool playEffect(unsigned id, const std::string&, bool, float, float, float) override {
        // Returns before touching the map, so a refused id also reads as not playing.
        if (refuse) return false;
        sounding[id] = true;
        return true;
    }
    void stopEffect(unsigned id) override { sounding[id] = false; }
    void pauseAllEffects() override { calls += "pause effects;"; }
    bool resumeEffect(unsigned id) override {
        calls += "resume " + std::to_string(id) + ";";
        return true;
    }
    bool isEffectPlaying(unsigned id) override { return sounding[id]; }
};

}  // namespace

TEST_F(EngineTest, EffectsGetFreshIdsAndTheLogTracksTheirState) {
    auto owned = std::make_unique<ScriptedBackend>();
    // The unique_ptr is moved into the audio front end below, so this raw pointer is the test's
    // only way to reach the backend. It must not be used once another backend is set.
    ScriptedBackend* b = owned.get();
    audio().setBackend(std::move(owned));
    // Runs three frames first so that the log entry's frame number, expected to be 3, is told
    // apart from a default of zero.
    frames(3);
    const unsigned one = audio().playEffect("sfx/sheep1.ogg", false);
    const unsigned loop = audio().playEffect("sfx/ufoup.ogg", true);
    const unsigned ended = audio().playEffect("sfx/hit1.ogg", false);
    EXPECT_GT(one, 0u);
    EXPECT_GT(loop, one);
    EXPECT_GT(ended, loop);
    // Nothing notifies the front end of this change, so the Stopped state expected below has to
    // come from asking the backend.
    b->sounding[ended] = false;  // the backend finished it

    const auto& log = audio().effects();
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0].frame, 3u);
    EXPECT_EQ(log[0].path, "sfx/sheep1.ogg");
    EXPECT_EQ(log[0].state, PlayState::Playing);
    EXPECT_EQ(log[2].state, PlayState::Stopped);

    audio().pauseAllEffects();
    EXPECT_EQ(audio().effects()[0].state, PlayState::Paused);
    EXPECT_EQ(audio().effects()[1].state, PlayState::Paused);
    // The ended effect must not turn into Paused, or a later resume would bring it back.
    EXPECT_EQ(audio().effects()[2].state, PlayState::Stopped);
    // Only a paused effect resumes, and only once.
    audio().resumeEffect(one);
    audio().resumeEffect(one);
    audio().resumeEffect(ended);
    audio().resumeEffect(0);
    EXPECT_EQ(audio().effects()[0].state, PlayState::Playing);
    EXPECT_EQ(audio().effects()[2].state, PlayState::Stopped);
    // Four resume requests reach the backend as a single one: the repeat, the ended id and id 0
    // are all filtered out before it.
    EXPECT_EQ(b->calls, "pause effects;resume " + std::to_string(one) + ";");
    audio().stopEffect(loop);
    EXPECT_EQ(audio().effects()[1].state, PlayState::Stopped);
    // Stopping nothing, an ended id or an id never given out is harmless.
    audio().stopEffect(0);
    audio().stopEffect(ended);
    audio().stopEffect(9999);

    // A refused effect still gets a fresh id and a log entry, but the entry is Stopped from the
    // start.
    b->refuse = true;
    const unsigned refused = audio().playEffect("sfx/missing.ogg", false);
    EXPECT_GT(refused, ended);
    EXPECT_EQ(audio().effects().back().state, PlayState::Stopped);

    audio().clearLog();
    EXPECT_TRUE(audio().effects().empty());
    EXPECT_GT(audio().playEffect("sfx/ding.ogg", false), refused);  // ids are never reused
}

TEST_F(EngineTest, SilentBackendEndsOneShotEffectsAtOnce) {
    const unsigned id = audio().playEffect("sfx/ding.ogg", false);
    const unsigned loop = audio().playEffect("sfx/ufoup.ogg", true);
    EXPECT_EQ(audio().effects()[0].id, id);
    EXPECT_EQ(audio().effects()[0].state, PlayState::Stopped);
    // A loop has no natural end, so it counts as playing until stopEffect is called, even with no
    // sound.
    EXPECT_EQ(audio().effects()[1].state, PlayState::Playing);
    audio().stopEffect(loop);
    EXPECT_EQ(audio().effects()[1].state, PlayState::Stopped);
}

TEST_F(EngineTest, MusicStateFollowsPlayPauseResumeStop) {
    // Starts music on the earlier backend so that the empty path and Stopped state checked after
    // the swap show a real reset.
    audio().playBackgroundMusic("mfx/air1.ogg", true);
    auto owned = std::make_unique<ScriptedBackend>();
    ScriptedBackend* b = owned.get();
    audio().setBackend(std::move(owned));  // a new device plays nothing yet
    EXPECT_EQ(audio().musicPath(), "");
    EXPECT_EQ(audio().musicState(), PlayState::Stopped);
    audio().resumeBackgroundMusic();  // nothing to resume
    audio().pauseBackgroundMusic();   // nothing to pause
    EXPECT_EQ(audio().musicState(), PlayState::Stopped);

    audio().playBackgroundMusic("mfx/Theme1.ogg", true);
    EXPECT_EQ(audio().musicState(), PlayState::Playing);
    audio().pauseBackgroundMusic();
    audio().pauseBackgroundMusic();
    EXPECT_EQ(audio().musicState(), PlayState::Paused);
    audio().resumeBackgroundMusic();
    EXPECT_EQ(audio().musicState(), PlayState::Playing);
    audio().stopBackgroundMusic();
    EXPECT_EQ(audio().musicState(), PlayState::Stopped);
    // Stopping keeps the path of the last music; only its state changes. The resume that follows
    // must not restart it.
    EXPECT_EQ(audio().musicPath(), "mfx/Theme1.ogg");
    audio().resumeBackgroundMusic();
    EXPECT_EQ(audio().musicState(), PlayState::Stopped);
    // The second pause and the resume after the stop are missing here because the front end drops
    // requests that do not fit the current state.
    EXPECT_EQ(b->calls, "play mfx/Theme1.ogg;pause;resume;stop;");
    EXPECT_STREQ(toString(PlayState::Paused), "paused");

    audio().playBackgroundMusic("mfx/bgum.ogg", true);
    audio().end();
    EXPECT_EQ(audio().musicState(), PlayState::Stopped);
}

// A long session keeps what is still sounding and a tail of the log, so its memory stays flat;
// ids are still found after the trim.
TEST_F(EngineTest, ALogLimitKeepsSoundingEffectsAndATail) {
    audio().setLogLimit(3);
    const unsigned hum = audio().playEffect("sfx/ufoup.ogg", true);
    for (int i = 0; i < 50; ++i) audio().playEffect("sfx/ding.ogg", false);
    const auto& log = audio().effects();
    // 51 effects were started with a limit of 3, so the log may run somewhat past the limit but
    // must stay far below 51.
    EXPECT_LE(log.size(), 7u);
    // The oldest entry survives the trim because it is still sounding. The 50 one-shots took the
    // ids after it, so the newest is hum + 50.
    EXPECT_EQ(log.front().id, hum);
    EXPECT_EQ(log.back().id, hum + 50);
    audio().stopEffect(hum);
    EXPECT_EQ(audio().effects().front().state, PlayState::Stopped);
    audio().setLogLimit(0);
}
