// Renders a tune with libfluidsynth and a General MIDI sound font into a seamless stereo loop.
#pragma once

#include <string>
#include <vector>

#include "tunes.h"

namespace packgen {

constexpr int kMusicRate = 44100;

// The sound font to use: `preferred` when given, else the first installed of the General MIDI fonts
// whose licence was checked: Debian's fluidr3mono-gm-soundfont (FluidR3Mono_GM.sf3, MIT). Empty
// when there is none.
std::string findSoundFont(const std::string& preferred);

// What the cache keys on for a sound font: its path, size and modification time (reading some 23 MB
// on every run only to hash it would cost more than it saves).
std::string soundFontIdentity(const std::string& path);

// Interleaved left/right samples, exactly round(tune seconds x kMusicRate) frames long. The notes
// still ringing when the tune ends are folded onto its start, so that when it loops the last bar
// rings into the first as it would in a band playing it again, and the join has no step.
// Returns "" or an error message.
std::string renderTune(const Tune& tune, const std::string& soundFont, std::vector<float>* stereo);

}  // namespace packgen
