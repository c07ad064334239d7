// tinymeadow_measure: a table of what every sound in the pack is, and whether it keeps the limits
// the game's sounds are held to.
//
//   tinymeadow_measure --pack DIR --sounds resources/sounds.tsv [--music DIR] [--check]
//
// One row per effect and track: length, RMS, peak, spectral centroid and the energy shares below
// 200 Hz, in 300 Hz..5 kHz and above 12 kHz; for the sounds the game loops, the level step and the
// longest quiet run at the join. With --check, every row that breaks a limit prints one line and the
// status is 1. A file that cannot be read prints one line and counts as broken.
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "sound_measure.h"
#include "tools/packgen/effects.h"
#include "tools/packgen/manifest.h"
#include "tools/packgen/tunes.h"

using namespace measure;

namespace {

// Small speakers play almost nothing below 200 Hz and a child's ears dislike hiss: most of an
// effect's energy belongs between 300 Hz and 5 kHz, next to none above 12 kHz.
constexpr double kMinSpeakerBand = 0.5;
constexpr double kMaxAbove12k = 0.01;
// A loop comes round without a jump in level or a hole.
constexpr double kMaxStepDb = 3;
constexpr double kJoinStretch = 1;    // seconds compared at each end
constexpr double kJoinSpan = 3;       // seconds searched for a gap on each side of the join
constexpr double kQuietBelowDb = 30;  // under the sound's own RMS counts as silence
constexpr double kEffectBeat = 0.25;  // looped effects have no tempo: a short pulse at most

struct Options {
    std::string pack, sounds, music;
    bool check = false;
};

bool parseArgs(int argc, char** argv, Options* o) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        std::string* value = a == "--pack"     ? &o->pack
                             : a == "--sounds" ? &o->sounds
                             : a == "--music"  ? &o->music
                                               : nullptr;
        if (a == "--check")
            o->check = true;
        else if (value && i + 1 < argc)
            *value = argv[++i];
        else
            return false;
    }
    if (o->music.empty()) o->music = o->sounds.substr(0, o->sounds.find_last_of('/') + 1) + "music";
    return !o->pack.empty() && !o->sounds.empty();
}

// A track's beat from its tune; 0 when the tune cannot be read (then the gap is not judged).
double beatOf(const std::string& musicDir, const std::string& name) {
    std::string file = musicDir + "/" + name + ".tune";
    std::ifstream in(file);
    if (!in) return 0;
    packgen::ParsedTune parsed = packgen::parseTune(in, file);
    return parsed.error || parsed.tune.tempo <= 0 ? 0 : 60 / parsed.tune.tempo;
}

struct Row {
    std::string name;
    bool music = false, loops = false;
    double beat = 0;
    Level level;
    Spectrum spectrum;
    Join join;
};

std::vector<std::string> problemsOf(const Row& r) {
    std::vector<std::string> problems;
    char line[160];
    if (!r.music && r.spectrum.speakerBand < kMinSpeakerBand) {
        std::snprintf(line, sizeof line, "only %.0f %% of its energy in 300 Hz..5 kHz (at least %.0f %%)",
                      100 * r.spectrum.speakerBand, 100 * kMinSpeakerBand);
        problems.push_back(line);
    }
    if (!r.music && r.spectrum.above12k > kMaxAbove12k) {
        std::snprintf(line, sizeof line, "%.1f %% of its energy above 12 kHz (at most %.0f %%)",
                      100 * r.spectrum.above12k, 100 * kMaxAbove12k);
        problems.push_back(line);
    }
    if (r.loops && std::fabs(r.join.stepDb) > kMaxStepDb) {
        std::snprintf(line, sizeof line, "steps by %+.1f dB at its join (at most %.0f dB)", r.join.stepDb,
                      kMaxStepDb);
        problems.push_back(line);
    }
    if (r.loops && r.beat > 0 && r.join.gapSeconds > r.beat) {
        std::snprintf(line, sizeof line, "a %.2f s gap at its join, longer than its %.2f s beat",
                      r.join.gapSeconds, r.beat);
        problems.push_back(line);
    }
    return problems;
}

void printHeader() {
    std::printf("%-28s %6s %7s %7s %8s %6s %7s %6s %7s %6s %5s\n", "sound", "sec", "rms dB", "peak dB",
                "centroid", "<200", "300-5k", ">12k", "step dB", "gap s", "beat");
}

void printRow(const Row& r, bool ok) {
    std::printf("%-28s %6.2f %7.1f %7.1f %8.0f %5.0f%% %6.0f%% %5.1f%%", r.name.c_str(), r.level.seconds,
                r.level.rmsDb, r.level.peakDb, r.spectrum.centroidHz, 100 * r.spectrum.below200,
                100 * r.spectrum.speakerBand, 100 * r.spectrum.above12k);
    if (r.loops)
        std::printf(" %+7.1f %6.2f %5.2f", r.join.stepDb, r.join.gapSeconds, r.beat);
    else
        std::printf(" %7s %6s %5s", "-", "-", "-");
    std::printf("%s\n", ok ? "" : "  <- broken");
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    if (!parseArgs(argc, argv, &o)) {
        std::cerr << "usage: tinymeadow_measure --pack DIR --sounds FILE [--music DIR] [--check]\n";
        return 2;
    }
    std::ifstream list(o.sounds);
    if (!list) {
        std::cerr << "measure: cannot read " << o.sounds << "\n";
        return 2;
    }
    packgen::Parsed<packgen::SoundSpec> sounds = packgen::parseSounds(list, o.sounds);
    if (sounds.error) {
        std::cerr << sounds.error->text() << "\n";
        return 2;
    }
    printHeader();
    std::vector<std::string> failures;
    for (const packgen::SoundSpec& s : sounds.items) {
        Row r;
        r.name = s.path;
        r.music = s.kind == packgen::SoundKind::Music;
        r.loops = r.music || packgen::effectInfo(s.name).loops;
        r.beat = r.music ? beatOf(o.music, s.name) : kEffectBeat;
        Audio audio;
        if (std::string error = decodeOgg(o.pack + "/" + s.path, &audio); !error.empty()) {
            failures.push_back(s.path + ": " + error);
            continue;
        }
        r.level = levelOf(audio);
        r.spectrum = spectrumOf(audio);
        r.join = joinOf(audio, kJoinStretch, kJoinSpan, kQuietBelowDb);
        std::vector<std::string> problems = problemsOf(r);
        printRow(r, problems.empty());
        for (const std::string& p : problems) failures.push_back(s.path + ": " + p);
    }
    for (const std::string& f : failures) std::cerr << "measure: " << f << "\n";
    return o.check && !failures.empty() ? 1 : 0;
}
