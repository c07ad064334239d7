// Every sound and music request of the game goes through these functions, which honour the two
// switches and the background state. Names are short ("item1", "MysticalJourney"); effects live
// in "sfx/<name>.ogg" and tracks in "mfx/<name>.ogg".
#pragma once

#include <string>

// Starts an effect (pitch 1, pan 0, gain from the sound volume: 1 at its default). Returns its id, or 0 when
// sound is off or the application is in the background.
unsigned PlaySound(const std::string& name, bool loop);
// Stops one effect; 0 or an id that has ended is harmless.
void StopSound(unsigned id);
// Pauses every playing effect; later effects play normally. One-shot effects stay silent. Looping
// ones are held: ResumeHeldLoops plays them on when play resumes with sound switched on (the first
// such resume, when sound was off), unless the game stopped them meanwhile (a beam's hum the game
// still needs after "continue").
void Stop_All_Sound();
void ResumeHeldLoops();
// The scene whose loops are held is left (or a new one starts): they stay paused for good.
void ForgetHeldLoops();
// Going to the background: pauses every effect and the music, noting whether the music played.
void PauseAudioForBackground();
// Back in front: resumes the music only if it was playing when the application left (a game that
// had paused its own music keeps it paused) and music is switched on.
void ResumeMusicAfterBackground();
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
