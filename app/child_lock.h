// Whether the child lock holds for this run (set by the platform from --child-lock and the stored
// "child_lock" before the first scene). Under it the game never quits on a key: the main menu's
// held close button asks a grown-up first.
#pragma once

extern bool isChildLockOn;
