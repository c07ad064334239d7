// How loud the music and the sound effects play, each 0-100 of full scale, kept in the settings as
// "music_volume" and "sound_volume". By default the music sits about 8 dB under the effects
// (40 % of full scale against 100 %), so a child's feedback sounds rise above it. The on/off
// switches stay separate: a volume never turns anything off or on.
#pragma once

extern const char* const kMusicVolumeKey;  // "music_volume"
extern const char* const kSoundVolumeKey;  // "sound_volume"
constexpr int kDefaultMusicVolume = 40;    // 20 log10(0.4) = -7.96 dB
constexpr int kDefaultSoundVolume = 100;
constexpr int kMaxVolume = 100;

extern int musicVolume;  // 0-100
extern int soundVolume;  // 0-100

// Reads both stored volumes (a value that is not a whole number 0-100 gives one warning line and
// the default) and sets the music's on the audio engine.
void readStoredVolumes();
// The gain every effect is started with, 0-1.
float effectGain();
