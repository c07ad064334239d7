/*
 * Holds the shared state's starting values and the fixed setting and event names; resetGlobals
 * also restores the child lock and both volumes.
 */
#include "app/globals.h"

#include "app/child_lock.h"
#include "app/volume.h"

int curr_level = 0;
bool isMusicOn = true;
bool isSoundOn = true;
bool _is_pause = false;
std::string curr_music;
float gl_scX = 1.0f;
float gl_scY = 1.0f;

const char* const kMusicOnKey = "Tivmusicon";
const char* const kSoundOnKey = "Tivsoundon";
const char* const kPauseEvent = "my_event_pause";
const char* const kResumeEvent = "my_event_resume";

// Repeats the initializers above, so a changed default must be changed in both places.
void resetGlobals() {
    curr_level = 0;
    isMusicOn = true;
    isSoundOn = true;
    _is_pause = false;
    curr_music.clear();
    gl_scX = 1.0f;
    gl_scY = 1.0f;
    isChildLockOn = false;
    musicVolume = kDefaultMusicVolume;
    soundVolume = kDefaultSoundVolume;
}
