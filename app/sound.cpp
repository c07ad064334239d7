#include "app/sound.h"

#include "app/globals.h"
#include "engine/audio.h"
#include "engine/settings.h"

namespace {
std::string effectPath(const std::string& name) {
    return "sfx/" + name + ".ogg";
}
std::string musicPath(const std::string& name) {
    return "mfx/" + name + ".ogg";
}
}  // namespace

unsigned PlaySound(const std::string& name, bool loop) {
    if (!isSoundOn || _is_pause) return 0;
    return eng::audio().playEffect(effectPath(name), loop, 1.0f, 0.0f, 1.0f);
}

void StopSound(unsigned id) {
    eng::audio().stopEffect(id);
}

void Stop_All_Sound() {
    eng::audio().pauseAllEffects();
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
