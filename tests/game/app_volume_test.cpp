// The two volumes: what a stored value (or none, or a hand-edited wrong one) gives the music and
// every effect, and that the on/off switches stay the switches.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "app/globals.h"
#include "app/sound.h"
#include "app/volume.h"
#include "engine/audio.h"
#include "engine/backend/null/recording_audio.h"
#include "engine/settings.h"
#include "tests/game/test_support.h"

namespace {

// Keeps the value's own type, so a row can put a bool under a volume key.
void store(const char* key, const eng::Settings::Value& v) {
    if (const bool* b = std::get_if<bool>(&v))
        eng::settings().setBool(key, *b);
    else
        eng::settings().setInt(key, std::get<int>(v));
}

class AppVolume : public ScenarioFixture {
  protected:
    void SetUp() override {
        ScenarioFixture::SetUp();
        // The raw pointer is taken before the move, because ownership then passes to the audio
        // object and b can no longer be used to reach the recorder.
        auto b = std::make_unique<eng::RecordingAudioBackend>();
        recorder = b.get();
        eng::audio().setBackend(std::move(b));
    }
    // The gain the last effect was started with.
    float lastEffectGain() const {
        // Searches from the newest request back, so effects started by earlier rows are not picked
        // up.
        for (auto it = recorder->requests().rbegin(); it != recorder->requests().rend(); ++it)
            if (it->op == eng::RecordingAudioBackend::Op::PlayEffect) return it->gain;
        // No effect was recorded; -1 cannot match an expected gain, which lies between 0 and 1.
        return -1;
    }
    eng::RecordingAudioBackend* recorder = nullptr;
};

TEST_F(AppVolume, StoredValuesSetTheMusicAndEveryEffectAndWrongOnesFallBackWithOneWarning) {
    using V = std::optional<eng::Settings::Value>;
    const struct {
        const char* what;
        // An empty optional leaves the key out of the store, which is different from storing 0.
        V music, sound;
        // Percentages: the default music level of 40 is a gain of 0.4, and 20 * log10(0.4) is
        // about -8 dB.
        int musicAfter, soundAfter;
        const char* warning;  // "" for none
    } cases[] = {
        {"none stored: the music 8 dB under the effects", {}, {}, 40, 100, ""},
        {"both stored", 70, 25, 70, 25, ""},
        {"the ends of the range", 0, 100, 0, 100, ""},
        {"over the range", 101, 50, 40, 50,
         "\"music_volume\" should be a whole number 0-100, not 101; using 40"},
        {"under it", 40, -3, 40, 100, "\"sound_volume\" should be a whole number 0-100, not -3; using 100"},
        {"a switch's type", true, 30, 40, 30, "\"music_volume\" should be a whole number 0-100, not true"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh store for each row keeps the previous row's keys from leaking in.
        eng::settings().openInMemory();
        if (c.music) store(kMusicVolumeKey, *c.music);
        if (c.sound) store(kSoundVolumeKey, *c.sound);
        // Only the reading of the volumes is captured, so output from PlaySound further down
        // cannot affect the line count.
        testing::internal::CaptureStderr();
        readStoredVolumes();
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(musicVolume, c.musicAfter);
        EXPECT_EQ(soundVolume, c.soundAfter);
        EXPECT_FLOAT_EQ(eng::audio().musicVolume(), c.musicAfter / 100.0f);
        PlaySound("item1", false);
        EXPECT_FLOAT_EQ(lastEffectGain(), c.soundAfter / 100.0f);
        // Tests the first character, which is the terminating zero when no warning is expected.
        if (*c.warning) {
            EXPECT_NE(err.find(c.warning), std::string::npos) << err;
            EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        } else {
            EXPECT_EQ(err, "");
        }
        // Counts the key, not its value: a bad entry stays stored and a missing one is not filled
        // in with the default.
        EXPECT_EQ(eng::settings().all().count(kMusicVolumeKey), c.music ? 1u : 0u) << "nothing is rewritten";
    }
}

// A volume of 0 is quiet, not off: the switches still decide what starts.
TEST_F(AppVolume, TheSwitchesStillTurnEachOffAndOn) {
    eng::settings().setInt(kSoundVolumeKey, 0);
    readStoredVolumes();
    // A nonzero result means the effect was started, even at volume 0; with the switch off the
    // result is 0.
    EXPECT_NE(PlaySound("ding", false), 0u);
    isSoundOn = false;
    EXPECT_EQ(PlaySound("ding", false), 0u);
    changeMusic("Theme1");
    EXPECT_EQ(musicState(), eng::PlayState::Playing);
    isMusicOn = false;
    // The flag is set first and this call then applies it to the track already playing, which is
    // paused rather than stopped.
    MusicOnOff();
    EXPECT_EQ(musicState(), eng::PlayState::Paused);
    // No music volume was stored here, so the default of 40 still applies.
    EXPECT_FLOAT_EQ(eng::audio().musicVolume(), 0.4f) << "switching does not touch the volume";
}

}  // namespace
