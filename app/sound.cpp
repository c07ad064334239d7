#include "app/sound.h"

#include <algorithm>
#include <vector>

#include "app/globals.h"
#include "app/volume.h"
#include "engine/audio.h"
#include "engine/settings.h"

namespace {
// Looping effects that Stop_All_Sound paused while they played.
std::vector<unsigned> heldLoops;
bool musicPlayedBeforeBackground = false;

std::string effectPath(const std::string& name) {
    return "sfx/" + name + ".ogg";
}
std::string musicPath(const std::string& name) {
    return "mfx/" + name + ".ogg";
}
}  // namespace

unsigned PlaySound(const std::string& name, bool loop) {
    if (!isSoundOn || _is_pause) return 0;
    return eng::audio().playEffect(effectPath(name), loop, 1.0f, 0.0f, effectGain());
}

void StopSound(unsigned id) {
    eng::audio().stopEffect(id);
}

void Stop_All_Sound() {
    for (const eng::EffectRecord& e : eng::audio().effects()) {
        const bool held = std::find(heldLoops.begin(), heldLoops.end(), e.id) != heldLoops.end();
        if (e.loop && e.state == eng::PlayState::Playing && !held) heldLoops.push_back(e.id);
    }
    eng::audio().pauseAllEffects();
}

void ResumeHeldLoops() {
    // Nothing sounds while the application is in the background or sound is switched off. The
    // loops stay held meanwhile, so that they play on at the next resume after sound is switched
    // on again; a loop the game stopped meanwhile is no longer paused and stays stopped.
    if (_is_pause || !isSoundOn) return;
    for (unsigned id : heldLoops) eng::audio().resumeEffect(id);
    heldLoops.clear();
}

void ForgetHeldLoops() {
    heldLoops.clear();
}

void PauseAudioForBackground() {
    musicPlayedBeforeBackground = eng::audio().musicState() == eng::PlayState::Playing;
    Stop_All_Sound();
    eng::audio().pauseBackgroundMusic();
}

void ResumeMusicAfterBackground() {
    if (musicPlayedBeforeBackground) resumeMusicIfOn();
}

void changeMusic(const std::string& name) {
    curr_music = name;
    // An empty name (music switched on before any screen asked for a track) has nothing to play.
    if (!isMusicOn || _is_pause || name.empty()) return;
    eng::audio().stopBackgroundMusic();
    eng::audio().playBackgroundMusic(musicPath(name), true);
}

void MusicOnOff() {
    if (isMusicOn)
        changeMusic(curr_music);
    else
        eng::audio().pauseBackgroundMusic();
    SaveMusicState();
}

void SoundOnOff() {
    SaveSoundState();
}

void SaveMusicState() {
    eng::settings().setBool(kMusicOnKey, isMusicOn);
}

void SaveSoundState() {
    eng::settings().setBool(kSoundOnKey, isSoundOn);
}

void pauseMUS() {
    eng::audio().pauseBackgroundMusic();
}

void resumeMusicIfOn() {
    if (isMusicOn) eng::audio().resumeBackgroundMusic();
}
