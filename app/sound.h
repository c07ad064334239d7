// Every sound and music request of the game goes through these functions, which honour the two
// switches and the background state. Names are short ("item1", "MysticalJourney"); effects live
// in "sfx/<name>.ogg" and tracks in "mfx/<name>.ogg".
#pragma once

#include <string>

// Starts an effect (pitch 1, pan 0, gain 1). Returns its id, or 0 when sound is off or the
// application is in the background.
unsigned PlaySound(const std::string& name, bool loop);
// Stops one effect; 0 or an id that has ended is harmless.
void StopSound(unsigned id);
// Pauses every playing effect. Nothing resumes them; later effects play normally.
void Stop_All_Sound();
// Records the track and, when music is on and the app is in front, restarts it from the beginning.
void changeMusic(const std::string& name);
// After the caller flipped isMusicOn: restart curr_music or pause, and store the switch.
void MusicOnOff();
// After the caller flipped isSoundOn: store the switch.
void SoundOnOff();
void SaveMusicState();
void SaveSoundState();
void pauseMUS();
// Resumes the background music if music is switched on (the guard every resume in the game uses).
void resumeMusicIfOn();
