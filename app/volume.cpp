#include "app/volume.h"

#include <string>
#include <variant>

#include "engine/assets.h"
#include "engine/audio.h"
#include "engine/settings.h"

const char* const kMusicVolumeKey = "music_volume";
const char* const kSoundVolumeKey = "sound_volume";

int musicVolume = kDefaultMusicVolume;
int soundVolume = kDefaultSoundVolume;

namespace {

// A hand-edited file may hold true, or 150; the settings reader has already dropped values that
// are neither whole numbers nor true/false, with a warning of its own.
int storedVolume(const char* key, int fallback) {
    const auto& all = eng::settings().all();
    const auto it = all.find(key);
    if (it == all.end()) return fallback;
    const int* v = std::get_if<int>(&it->second);
    if (v && *v >= 0 && *v <= kMaxVolume) return *v;
    const std::string was = v ? std::to_string(*v) : std::get<bool>(it->second) ? "true" : "false";
    eng::warn(std::string("settings: \"") + key + "\" should be a whole number 0-100, not " + was +
              "; using " + std::to_string(fallback));
    return fallback;
}

}  // namespace

void readStoredVolumes() {
    musicVolume = storedVolume(kMusicVolumeKey, kDefaultMusicVolume);
    soundVolume = storedVolume(kSoundVolumeKey, kDefaultSoundVolume);
    eng::audio().setMusicVolume(static_cast<float>(musicVolume) / kMaxVolume);
}

float effectGain() {
    return static_cast<float>(soundVolume) / kMaxVolume;
}
