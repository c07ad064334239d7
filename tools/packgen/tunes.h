// The tune notation of resources/music/*.tune: a small text score that the pack generator renders
// with General MIDI instruments. resources/music/README describes it for whoever writes a tune.
//
//   tempo 96                       beats a minute, 40..240
//   meter 4                        beats a bar, 1..12 (bar lines are checked against it)
//   reverb 0.3                     0..1, how much room the instruments share
//   voice lead program 73 volume 100 pan -20     a General MIDI program 0..127
//   voice beat drums volume 80                   the percussion channel
//   lead | e5 d5 c5:2 | [c4 e4 g4]:4 | r:1/2 g4:1/2 ...
//
// A note is a letter, an optional '#' or 'b' and an octave (c4 is middle C); "r" rests; [..] sounds
// several notes at once; ":N" gives the length in beats (2, 1/2, 1.5) and holds for the notes after
// it. In a drums voice the names are drum names (kick, snare, hat, ...). A voice shorter than the
// longest repeats until the tune ends, so a one-bar drum pattern fills the whole tune.
#pragma once

#include <istream>
#include <optional>
#include <string>
#include <vector>

#include "manifest.h"

namespace packgen {

struct TuneNote {
    double beat = 0;   // start, in beats from the tune's start
    double beats = 0;  // length in beats
    int key = 60;      // MIDI key (or the drum's key on the percussion channel)
    int velocity = 100;
};

struct TuneVoice {
    std::string name;
    int program = 0;
    bool drums = false;
    int volume = 100;  // 0..127
    int pan = 0;       // -64 left .. 63 right
    double beats = 0;  // length of what was written, before it repeats
    std::vector<TuneNote> notes;
    int lineNo = 0;
};

struct Tune {
    double tempo = 0;
    int meter = 4;
    double reverb = 0.3;
    std::vector<TuneVoice> voices;  // notes already repeated to the tune's full length
    double beats = 0;               // the longest voice
    double seconds() const { return tempo > 0 ? beats * 60 / tempo : 0; }
};

constexpr double kMaxTuneSeconds = 60;

// Reads a whole tune; the first fault gives an error naming its line and an empty tune.
struct ParsedTune {
    Tune tune;
    std::optional<ParseError> error;
};
ParsedTune parseTune(std::istream& in, const std::string& file);

}  // namespace packgen
