// Whether the hint hand is shown: the stored key "hints" (true unless false), which a run's
// --no-hints overrides without touching what is stored.
#pragma once

extern const char* const kHintsKey;  // "hints"

bool hintsEnabled();
// Switches hints off (or back to the stored choice) for this run only.
void setHintsOffForRun(bool off);
