// Process-wide state of the game and the stored-settings keys. Plain globals: everything runs on
// the main thread and lives for the whole run.
#pragma once

#include <string>

extern int curr_level;          // index 0-14 of the mini-game being played
extern bool isMusicOn;          // background music switched on
extern bool isSoundOn;          // sound effects switched on
extern bool _is_pause;          // the application is in the background
extern std::string curr_music;  // short name of the track last requested
extern float gl_scX;            // horizontal compensation for screens wider than 1280:768
extern float gl_scY;            // vertical compensation for screens narrower than 1280:768

// Stored switches.
extern const char* const kMusicOnKey;  // "Tivmusicon"
extern const char* const kSoundOnKey;  // "Tivsoundon"

// Custom events turned from the platform's lifecycle notifications.
extern const char* const kPauseEvent;   // "my_event_pause"
extern const char* const kResumeEvent;  // "my_event_resume"

// Resets every global to its initial value (tests; a real run never resets them).
void resetGlobals();
