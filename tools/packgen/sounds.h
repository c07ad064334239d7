// The pack's sounds, written as Ogg Vorbis. Effects come from their recipes (effects.h),
// music from the tunes in resources/music rendered with a General MIDI sound font (tunes_fluid.h).
// Without a sound font, with a tune that cannot be read, or for an effect without a recipe, the
// sound is synthesised from its name instead (mono, 22050 Hz). The same input always gives the same
// bytes.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "manifest.h"
#include "recordings.h"
#include "tunes.h"

namespace packgen {

constexpr int kSampleRate = 22050;  // the synthesised stand-ins

// Samples in [-1, 1]. Effects: one tone whose waveform, pitch, glide and envelope come from the
// name. Music: a pentatonic melody over a bass line, 16 beats that end where they began so the
// track loops without a seam.
std::vector<float> synthesiseEffect(const std::string& name, double seconds);
std::vector<float> synthesiseMusic(const std::string& name, double seconds);

// What one music track is made from, settled on the main thread before the work is shared out.
struct MusicSource {
    std::optional<Tune> tune;  // none: the track is synthesised
    std::string soundFont;     // empty: the track is synthesised
    std::string identity;      // the tune's text and the sound font's identity, for the cache key
};
using MusicSources = std::map<std::string, MusicSource>;  // by track name

// Reads `musicDir`/<name>.tune for every music track. Problems print one line each on `log`: no
// sound font at all (once), a tune that cannot be read (its file and line), a tune whose length is
// not the listed one. Every problem leaves the track synthesised or as long as its tune says, and
// the generator goes on.
MusicSources loadMusicSources(const std::vector<SoundSpec>& sounds, const std::string& musicDir,
                              const std::string& soundFont, std::ostream& log);

// Returns "" or an error message; writes through a temporary file like the pictures. `music` is
// the track's source (null for effects); `recording` the effect's recorded call, if it has one. A
// recording that cannot be read leaves the effect to its recipe and one line in `warning`.
std::string writeSound(const SoundSpec& spec, const MusicSource* music, const std::string& outPath,
                       const RecordingSource* recording = nullptr, std::string* warning = nullptr);

// Loudness of the music (RMS of the whole track) and the peak no track may pass.
constexpr double kMusicLoudnessDb = -24;  // under the effects, which carry the game
constexpr double kMusicPeakDb = -2;

}  // namespace packgen
