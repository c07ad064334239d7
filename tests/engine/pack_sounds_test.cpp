// The pack's sounds as a player hears them: every listed effect and track decodes at its listed
// length without reaching full scale, one-shots start and end quietly, loops join without a step,
// effects are about equally loud, and tracks come from their tunes. Then the tune notation, the
// renderer's loop join, and the generator's one-line reports when a sound font or a tune is bad.
#include <gtest/gtest.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/game/binary_support.h"
#include "tools/packgen/effects.h"
#include "tools/packgen/manifest.h"
#include "tools/packgen/recordings.h"
#include "tools/packgen/sounds.h"
#include "tools/packgen/tunes.h"
#include "tools/packgen/tunes_fluid.h"

namespace fs = std::filesystem;

namespace {

// Both paths are macros set by the build. kSource leads to the hand-written lists and tunes, kPack
// to a finished pack, so the PackSounds tests judge encoded files on disk and do not run the
// generator themselves.
const std::string kSource = TM_SOURCE_DIR;
const std::string kPack = TM_PACK_DIR;

// The tests keep a whole sound in memory. A default-made value has no channels and no rate, so
// frames() and seconds() test for zero before dividing and give 0 for a file that did not open.
struct Decoded {
    int channels = 0;
    long rate = 0;
    std::vector<float> samples;  // interleaved
    std::string error;
    size_t frames() const { return channels ? samples.size() / size_t(channels) : 0; }
    double seconds() const { return rate ? double(frames()) / double(rate) : 0; }
};

// Reads a whole Ogg Vorbis file into floats. Failure is told through error, not by a test
// assertion, so callers have to look at error or at the number of frames before using the samples.
Decoded decode(const std::string& path) {
    Decoded d;
    OggVorbis_File file;
    // ov_fopen returns 0 on success. After a failure it has closed the file itself, so this early
    // return needs no ov_clear.
    if (ov_fopen(path.c_str(), &file) != 0) {
        d.error = "not an Ogg Vorbis file";
        return d;
    }
    vorbis_info* info = ov_info(&file, -1);
    d.channels = info->channels;
    d.rate = info->rate;
    // ov_read_float hands over a block of at most 4096 frames: a positive count is frames read, 0
    // is the end and a negative count is an error. An error also ends the loop, and what was
    // decoded before it stays in samples.
    for (;;) {
        float** pcm = nullptr;
        int section = 0;
        long n = ov_read_float(&file, &pcm, 4096, &section);
        if (n < 0) d.error = "a damaged packet";
        if (n <= 0) break;
        // The decoder gives one array per channel and keeps ownership of them, so the values are
        // copied out here before the next read. The loop order makes them interleaved: for stereo
        // L0 R0 L1 R1.
        for (long i = 0; i < n; ++i)
            for (int c = 0; c < d.channels; ++c) d.samples.push_back(pcm[c][i]);
    }
    ov_clear(&file);
    return d;
}

// The largest absolute sample over all channels. A NaN leaves the result unchanged, because
// std::max keeps its first argument when the comparison is false, so callers have to test for NaN
// separately.
double peakOf(const Decoded& d) {
    double peak = 0;
    for (float v : d.samples) peak = std::max(peak, double(std::fabs(v)));
    return peak;
}

// Turns an amplitude into decibels, with 1.0 as 0 dB: 0.1 gives -20. The floor of 1e-9 makes
// silence -180 instead of minus infinity.
double dbfs(double amplitude) {
    return 20 * std::log10(std::max(amplitude, 1e-9));
}

// The loudest 50 ms as RMS, the way the generator measures an effect.
double loudnessOf(const Decoded& d) {
    // Counted in interleaved samples, not frames: at 44100 Hz the window is 2205 samples for mono
    // and 4410 for stereo, which is 50 ms either way.
    const size_t window = size_t(0.05 * double(d.rate)) * size_t(d.channels);
    double sum = 0, best = 0;
    for (size_t i = 0; i < d.samples.size(); ++i) {
        sum += double(d.samples[i]) * d.samples[i];
        // The sum slides along: each new square is added and the one that leaves the window is
        // taken off, so the sound is walked just once whatever the window's length.
        if (i >= window) sum -= double(d.samples[i - window]) * d.samples[i - window];
        best = std::max(best, sum);
    }
    // A sound shorter than 50 ms is averaged over its own length; dividing by the full window
    // would make it look quieter than it is.
    return std::sqrt(best / double(std::min(window, d.samples.size())));
}

// The step from the last frame back to the first, and a step that the sound itself takes often
// (its 99.9th percentile): a join no larger than the sound's own steps cannot click.
struct Join {
    double step = 0;
    double usualStep = 0;
};
// Needs at least two frames: with none, n - 1 wraps round, and with one, steps stays empty and has
// no element to read. Steps of all channels go into one list, while step is the worst join of any
// channel.
Join joinOf(const Decoded& d) {
    Join j;
    std::vector<double> steps;
    const size_t ch = size_t(d.channels), n = d.frames();
    for (size_t c = 0; c < ch; ++c) {
        j.step = std::max(j.step, double(std::fabs(d.samples[c] - d.samples[(n - 1) * ch + c])));
        for (size_t i = 1; i < n; ++i)
            steps.push_back(std::fabs(d.samples[i * ch + c] - d.samples[(i - 1) * ch + c]));
    }
    // Only one ranked element is needed, so nth_element does instead of a full sort. With 88200
    // steps the index is 88111, leaving the 88 largest above it, so a few rare jumps cannot raise
    // the usual step.
    std::nth_element(steps.begin(), steps.begin() + long(steps.size() * 999 / 1000), steps.end());
    j.usualStep = steps[steps.size() * 999 / 1000];
    return j;
}

// A function that returns a value cannot use ASSERT, so a bad list is recorded as a failure and
// the items parsed are still returned. The message is built only when the check fails, so error is
// not read while it is unset.
std::vector<packgen::SoundSpec> shippedSounds() {
    std::ifstream in(kSource + "/resources/sounds.tsv");
    packgen::Parsed<packgen::SoundSpec> parsed = packgen::parseSounds(in, "sounds.tsv");
    EXPECT_FALSE(parsed.error) << parsed.error->text();
    return parsed.items;
}

// Music counts as looping whatever its name; for an effect its recipe decides. This choice selects
// the join test or the quiet-ends test, and which loudness range applies.
bool loops(const packgen::SoundSpec& s) {
    return s.kind == packgen::SoundKind::Music || packgen::effectInfo(s.name).loops;
}

// The name given here stands in for a file name, and the test of bad lines expects it at the front
// of each report.
packgen::ParsedTune tuneFrom(const std::string& text) {
    std::istringstream in(text);
    return packgen::parseTune(in, "t.tune");
}

}  // namespace

TEST(PackSounds, EveryListedSoundDecodesAtItsLengthBelowFullScale) {
    // One decibel under full scale is 10^(-1/20), about 0.891. The headroom is checked on decoded
    // samples because lossy coding can push peaks above those that went in.
    const double oneDecibelDown = std::pow(10.0, -1 / 20.0);
    for (const packgen::SoundSpec& s : shippedSounds()) {
        Decoded d = decode(kPack + "/" + s.path);
        ASSERT_TRUE(d.error.empty()) << s.path << ": " << d.error;
        ASSERT_GT(d.frames(), 0u) << s.path;
        EXPECT_NEAR(d.seconds(), s.seconds, 0.01) << s.path;
        EXPECT_LE(peakOf(d), oneDecibelDown) << s.path << " peaks at " << dbfs(peakOf(d)) << " dBFS";
        // Peak alone would let a NaN through, since peakOf passes over it, so every sample is also
        // checked to be a finite number.
        EXPECT_TRUE(std::all_of(d.samples.begin(), d.samples.end(), [](float v) { return std::isfinite(v); }))
            << s.path;
    }
}

TEST(PackSounds, OneShotsStartAndEndQuietlyAndLoopsJoinWithoutAStep) {
    for (const packgen::SoundSpec& s : shippedSounds()) {
        Decoded d = decode(kPack + "/" + s.path);
        // joinOf relies on there being two frames or more, so this has to stop the test before the
        // loop branch.
        ASSERT_GT(d.frames(), 1u) << s.path;
        if (loops(s)) {
            Join j = joinOf(d);
            // The fixed floor is for smooth sounds whose own steps are tiny: a usual step of 0.002
            // still allows 0.01, while a noisy sound with steps of 0.08 may join with up to 0.08.
            EXPECT_LE(j.step, std::max(0.01, j.usualStep)) << s.path << " loops with a step";
        } else {
            for (int c = 0; c < d.channels; ++c) {
                EXPECT_LE(std::fabs(d.samples[size_t(c)]), 0.02) << s.path << " starts with a click";
                // Picks channel c of the last frame: with 10 stereo samples, c = 0 gives index 8
                // and c = 1 gives index 9.
                EXPECT_LE(std::fabs(d.samples[d.samples.size() - size_t(d.channels - c)]), 0.02)
                    << s.path << " ends with a click";
            }
        }
    }
}

// The looped beds (rain, the pot, the saucer) sit a few decibels under the one-shots by design.
TEST(PackSounds, EffectsAreAboutEquallyLoud) {
    for (const packgen::SoundSpec& s : shippedSounds()) {
        if (s.kind != packgen::SoundKind::Effect) continue;
        // An unknown name has to fail here, because a sound without a recipe could still happen to
        // have the right loudness.
        ASSERT_TRUE(packgen::effectInfo(s.name).known) << s.name << " has no recipe of its own";
        double db = dbfs(loudnessOf(decode(kPack + "/" + s.path)));
        if (loops(s)) {
            // The range for loops is lopsided: from 9 dB under the target to 1 dB over it, against
            // 3 dB either way for one-shots.
            EXPECT_LE(db, packgen::kEffectLoudnessDb + 1) << s.path;
            EXPECT_GE(db, packgen::kEffectLoudnessDb - 9) << s.path;
        } else {
            EXPECT_NEAR(db, packgen::kEffectLoudnessDb, 3) << s.path;
        }
    }
}

TEST(PackSounds, TracksAreRenderedFromTheirTunesWhenASoundFontIsInstalled) {
    if (packgen::findSoundFont("").empty()) GTEST_SKIP() << "no General MIDI sound font installed";
    for (const packgen::SoundSpec& s : shippedSounds()) {
        if (s.kind != packgen::SoundKind::Music) continue;
        Decoded d = decode(kPack + "/" + s.path);
        EXPECT_EQ(d.channels, 2) << s.path << " is the synthesised stand-in, not its tune";
        EXPECT_EQ(d.rate, packgen::kMusicRate) << s.path;
    }
}

// Every track the game plays has a tune of the listed length, 30 to 60 s, and no two games sound
// alike at the start: each pair differs in tempo or in the instrument that carries the tune.
TEST(TuneNotation, ShippedTunesParseAndLastTheirListedLength) {
    std::map<std::string, packgen::Tune> tunes;
    for (const packgen::SoundSpec& s : shippedSounds()) {
        if (s.kind != packgen::SoundKind::Music) continue;
        std::string file = kSource + "/resources/music/" + s.name + ".tune";
        std::ifstream in(file);
        // The file name is built from the sound's name, so renaming a track in sounds.tsv without
        // its tune is caught here, before the parser sees an empty stream.
        ASSERT_TRUE(in) << file << " is missing";
        packgen::ParsedTune parsed = packgen::parseTune(in, file);
        ASSERT_FALSE(parsed.error) << parsed.error->text();
        EXPECT_NEAR(parsed.tune.seconds(), s.seconds, 0.01) << file;
        EXPECT_GE(parsed.tune.seconds(), 30) << file;
        EXPECT_LE(parsed.tune.seconds(), 60) << file;
        tunes[s.name] = parsed.tune;
    }
    // The check the other way round: a tune file that no music line uses is reported as well.
    for (const auto& entry : fs::directory_iterator(kSource + "/resources/music")) {
        if (entry.path().extension() != ".tune") continue;
        EXPECT_TRUE(tunes.count(entry.path().stem().string())) << entry.path() << " is in no sounds.tsv line";
    }
    // Starting b just after a compares each pair once and no tune with itself. voices[0], the
    // first voice declared, counts as the one that carries the tune; it exists because the parser
    // refuses a tune without voices.
    for (auto a = tunes.begin(); a != tunes.end(); ++a)
        for (auto b = std::next(a); b != tunes.end(); ++b)
            EXPECT_TRUE(a->second.tempo != b->second.tempo ||
                        a->second.voices[0].program != b->second.voices[0].program)
                << a->first << " and " << b->first;
}

TEST(TuneNotation, ReadsNotesChordsLengthsAndRepeats) {
    packgen::ParsedTune parsed = tuneFrom(
        "# a comment line\n"
        "tempo 120\n"
        "voice lead program 73 volume 100 pan -10\n"
        "voice beat drums\n"
        "lead | c4:1 f#4 bb3:2 | [c4 e4  g4]:4 |   # sharps are notes, this is a comment\n"
        "beat | kick:1/2 hat r:1 [snare hat]:2 |\n");
    ASSERT_FALSE(parsed.error) << parsed.error->text();
    const packgen::Tune& t = parsed.tune;
    // Two bars of four beats make 8 beats, and at 120 beats a minute each lasts half a second,
    // hence 4 seconds.
    EXPECT_DOUBLE_EQ(t.beats, 8);
    EXPECT_DOUBLE_EQ(t.seconds(), 4);
    ASSERT_EQ(t.voices.size(), 2u);

    const packgen::TuneVoice& lead = t.voices[0];
    EXPECT_EQ(lead.program, 73);
    EXPECT_EQ(lead.pan, -10);
    // Keys are MIDI numbers, with c4 as 60, so f#4 is 66 and bb3 is 58. The chord gives three
    // notes on the same beat, in the order written.
    struct Expected {
        double beat, beats;
        int key;
    } notes[] = {{0, 1, 60}, {1, 1, 66}, {2, 2, 58}, {4, 4, 60}, {4, 4, 64}, {4, 4, 67}};
    ASSERT_EQ(lead.notes.size(), std::size(notes));
    for (size_t i = 0; i < std::size(notes); ++i) {
        EXPECT_DOUBLE_EQ(lead.notes[i].beat, notes[i].beat) << i;
        EXPECT_DOUBLE_EQ(lead.notes[i].beats, notes[i].beats) << i;
        EXPECT_EQ(lead.notes[i].key, notes[i].key) << i;
    }
    EXPECT_GT(lead.notes[0].velocity, lead.notes[1].velocity) << "the first beat of a bar leans";

    // The four-beat drum bar plays twice to fill the eight-beat tune.
    const packgen::TuneVoice& beat = t.voices[1];
    EXPECT_TRUE(beat.drums);
    // One bar gives four notes: kick, hat, snare and hat, as the rest gives none. The hat without
    // a length takes over the kick's 1/2, which makes the bar 1/2 + 1/2 + 1 + 2 = 4 beats.
    ASSERT_EQ(beat.notes.size(), 8u);
    EXPECT_DOUBLE_EQ(beat.notes[4].beat, 4);
    EXPECT_EQ(beat.notes[4].key, 36);  // kick
    // The second pass of the bar starts at beat 4, and its chord comes two beats later, so index 6
    // is the repeated snare.
    EXPECT_DOUBLE_EQ(beat.notes[6].beat, 6);
}

TEST(TuneNotation, BadLinesAreReportedWithTheirLine) {
    const std::string head = "tempo 100\nvoice lead program 0\n";
    struct Case {
        std::string text;
        int line;
        const char* message;  // a part of the expected message
    } cases[] = {
        {"tempo 20\n", 1, "tempo takes"},
        {"tempo fast\n", 1, "tempo takes"},
        {"meter 0\n", 1, "meter takes"},
        {"reverb 2\n", 1, "reverb takes"},
        {"tempo 100\nvoice lead program 200\n", 2, "expected voice NAME"},
        {"tempo 100\nvoice lead program 1 volume\n", 2, "expected voice NAME"},
        {"tempo 100\nvoice tempo program 1\n", 2, "cannot be called"},
        {head + "voice lead program 3\n", 3, "named twice"},
        {head + "volume 3\n", 3, "is neither"},
        {head + "lead | h4 |\n", 3, "unknown note \"h4\""},
        {head + "lead | c4 d#10 |\n", 3, "unknown note"},
        {head + "lead | c4:0 |\n", 3, "bad length"},
        {head + "lead | c4:1/0 |\n", 3, "bad length"},
        {head + "lead | c4:x |\n", 3, "bad length"},
        {head + "lead | [] |\n", 3, "empty chord"},
        {head + "lead | [c4 e4 |\n", 3, "unknown note"},
        {head + "lead | c4:1 d4 |\n", 3, "a bar of 2 beats"},
        {"tempo 100\nvoice beat drums\nbeat | cymbal:4 |\n", 3, "unknown drum"},
        {"tempo 100\n", 1, "no \"voice\" line"},
        {"voice lead program 0\nlead c4:4\n", 2, "no \"tempo\" line"},
        {head + "voice bass program 32\nlead c4:4\n", 3, "bass has no notes"},
        {head + "voice bass program 32\nlead c4:3\nbass c2:2\n", 3, "does not go evenly"},
        {"tempo 40\nvoice lead program 0\nlead c4:48\n", 3, "more than 60"},
    };
    // Mistakes that show only once the whole text is read still need a line: a missing tempo is
    // put on the last line, and a voice without notes on the line that declares it. The length
    // limit is on seconds: 48 beats at tempo 40 last 72.
    for (const Case& c : cases) {
        packgen::ParsedTune parsed = tuneFrom(c.text);
        ASSERT_TRUE(parsed.error) << c.text;
        EXPECT_EQ(parsed.error->line, c.line) << c.text;
        EXPECT_NE(parsed.error->message.find(c.message), std::string::npos)
            << c.text << parsed.error->message;
        // rfind from position 0 can match only at the start, so this is a test for a prefix.
        EXPECT_EQ(parsed.error->text().rfind("packgen: t.tune:", 0), 0u);
        // A refused tune comes back without voices, so nothing half-read can be rendered by
        // mistake.
        EXPECT_TRUE(parsed.tune.voices.empty()) << c.text;
    }
}

// A string note held over the last beat is still ringing when the tune ends; in the rendered loop that
// ring is heard at the start, as when the tune comes round again, and the join has no step.
TEST(TuneRendering, TheLastNoteRingsIntoTheStartAndTheJoinIsSmooth) {
    std::string font = packgen::findSoundFont("");
    if (font.empty()) GTEST_SKIP() << "no General MIDI sound font installed";
    // Four beats at 120 last 2 seconds: silence up to 1.5 s, then one note held to the very end,
    // so any sound at the start can only be its ring.
    packgen::ParsedTune parsed = tuneFrom("tempo 120\nvoice lead program 48\nlead r:3 c5:1\n");
    ASSERT_FALSE(parsed.error);
    std::vector<float> stereo, again;
    // renderTune returns the error text, and an empty string means success.
    ASSERT_EQ(packgen::renderTune(parsed.tune, font, &stereo), "");
    ASSERT_EQ(stereo.size(), size_t(2 * 2 * packgen::kMusicRate)) << "two seconds, two channels";

    // Takes seconds and gives the RMS over both channels. The frame number is rounded down before
    // it is doubled, so a range always begins on a left sample.
    auto rmsOver = [&](double from, double to) {
        size_t a = size_t(from * packgen::kMusicRate) * 2, b = size_t(to * packgen::kMusicRate) * 2;
        double sum = 0;
        for (size_t i = a; i < b; ++i) sum += double(stereo[i]) * stereo[i];
        return std::sqrt(sum / double(b - a));
    };
    EXPECT_GT(rmsOver(0, 0.05), 0.5 * rmsOver(1.9, 2.0)) << "the ring goes on across the join";
    // Stops 50 ms before the note at 1.5 s, and begins late enough for the ring from the start to
    // have died away.
    EXPECT_LT(rmsOver(1.0, 1.45), 0.01) << "the rest before the note stays quiet";
    // Filled by position, so the order of Decoded's fields matters here. It lets joinOf judge the
    // rendered samples directly, before any Vorbis coding, with a floor of 0.005 instead of the
    // 0.01 used for files.
    Decoded d{2, packgen::kMusicRate, stereo, ""};
    Join j = joinOf(d);
    EXPECT_LE(j.step, std::max(0.005, j.usualStep));

    ASSERT_EQ(packgen::renderTune(parsed.tune, font, &again), "");
    EXPECT_EQ(again, stereo) << "the same tune renders to the same samples, so the cache can key on it";
}

// ---- the generator's reports ----

namespace {

// Runs the generator on a one-picture manifest and a sounds list of the test's own, with tunes
// from the test's music folder, into a fresh pack.
class BinaryPackgenMusic : public ::testing::Test {
  protected:
    // The picture is there because the generator is given a picture list as well as a sound list;
    // 8 by 8 pixels keeps it quick. Each test writes its own sounds.tsv before it runs the
    // generator.
    void SetUp() override {
        write("pictures.tsv", std::string(packgen::kPictureHeader) + "\na.png\t8\t8\t#ff0000\tbox\tA\n");
        fs::create_directories(dir_ / "music");
    }
    void write(const std::string& name, const std::string& text) {
        binary_test::writeFile(dir_ / name, text);
    }

    // The run's stderr, one entry a line.
    std::vector<std::string> errLines(const binary_test::RunResult& run) {
        std::vector<std::string> lines;
        std::istringstream err(run.err);
        for (std::string line; std::getline(err, line);) lines.push_back(line);
        return lines;
    }

    // Runs the real program and returns its status and output. Runs within one test share the pack
    // folder, so a second call shows what is made again and what is kept. The method has the
    // namespace's name, but packgen:: still means the namespace, as lookup before :: passes over
    // functions.
    binary_test::RunResult packgen(std::vector<std::string> extra) {
        std::vector<std::string> args{
            "--manifest", (dir_ / "pictures.tsv").string(), "--sounds", (dir_ / "sounds.tsv").string(),
            "--out",      (dir_ / "pack").string(),         "--music",  (dir_ / "music").string()};
        args.insert(args.end(), extra.begin(), extra.end());
        return binary_test::runProgram(TM_PACKGEN, args, dir_.path());
    }
    Decoded track(const std::string& path) { return decode((dir_ / "pack" / path).string()); }

    binary_test::TempDir dir_;
};

// Eight beats at tempo 120; the sound lists that use it give the same 4 seconds.
const char* kGoodTune = "tempo 120\nvoice lead program 0\nlead | c5:1 e5 g5 c6 | g5:4 |\n";  // 4 s

}  // namespace

TEST_F(BinaryPackgenMusic, WithoutASoundFontTheMusicIsSynthesisedAfterOneWarning) {
    write("sounds.tsv",
          std::string(packgen::kSoundHeader) + "\nmfx/song.ogg\tmusic\t4\nsfx/ding.ogg\teffect\t0.6\n");
    write("music/song.tune", kGoodTune);
    // A font path that does not exist gives the case without a font even on a machine that has one
    // installed.
    binary_test::RunResult run = packgen({"--soundfont", (dir_ / "no-such.sf2").string()});
    EXPECT_EQ(run.status, 0);
    std::vector<std::string> lines = errLines(run);
    ASSERT_EQ(lines.size(), 1u) << run.err;
    EXPECT_NE(lines[0].find("no General MIDI sound font"), std::string::npos) << lines[0];

    Decoded song = track("mfx/song.ogg");
    EXPECT_TRUE(song.error.empty()) << song.error;
    EXPECT_EQ(song.channels, 1) << "the synthesised stand-in";
    EXPECT_NEAR(song.seconds(), 4, 0.01);
    // The effect keeps its normal rate, so the missing font touches only the music.
    EXPECT_EQ(track("sfx/ding.ogg").rate, 44100) << "effects need no sound font";
}

TEST_F(BinaryPackgenMusic, ABadTuneIsOneLineAndOnlyThatTrackIsSynthesised) {
    if (packgen::findSoundFont("").empty()) GTEST_SKIP() << "no General MIDI sound font installed";
    write("sounds.tsv",
          std::string(packgen::kSoundHeader) + "\nmfx/good.ogg\tmusic\t4\nmfx/bad.ogg\tmusic\t4\n");
    write("music/good.tune", kGoodTune);
    // Differs from the good tune only in q5, which is on the third line, the line the report has
    // to name.
    write("music/bad.tune", "tempo 120\nvoice lead program 0\nlead | c5:1 q5 g5 c6 | g5:4 |\n");
    binary_test::RunResult run = packgen({});
    EXPECT_EQ(run.status, 0);
    std::vector<std::string> lines = errLines(run);
    ASSERT_EQ(lines.size(), 1u) << run.err;
    const std::string expected = "packgen: " + (dir_ / "music" / "bad.tune").string() + ":3: unknown note";
    EXPECT_EQ(lines[0].rfind(expected, 0), 0u) << lines[0];

    EXPECT_EQ(track("mfx/bad.ogg").channels, 1);
    EXPECT_NEAR(track("mfx/bad.ogg").seconds(), 4, 0.01);
    EXPECT_EQ(track("mfx/good.ogg").channels, 2);
    EXPECT_NEAR(track("mfx/good.ogg").seconds(), 4, 0.01);

    // Mending the tune makes that track again on the next run; the other one is kept.
    write("music/bad.tune", kGoodTune);
    run = packgen({});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(track("mfx/bad.ogg").channels, 2);
    EXPECT_NE(run.out.find("made now: 0 pictures, 1 sound"), std::string::npos) << run.out;
}

// ---- recorded calls ----

namespace {

// A recording folder made by the generator itself: its ding, 0.6 s, serves as the recording.
class BinaryPackgenRecordings : public BinaryPackgenMusic {
  protected:
    // The order matters: the ding is generated first, its pack is renamed to serve as the
    // recordings folder, and only then does the list change to woof. The next run therefore starts
    // with no pack folder.
    void SetUp() override {
        BinaryPackgenMusic::SetUp();
        write("sounds.tsv", std::string(packgen::kSoundHeader) + "\nsfx/ding.ogg\teffect\t0.6\n");
        binary_test::RunResult made = packgen({});
        ASSERT_EQ(made.status, 0) << made.err;
        fs::rename(dir_ / "pack", dir_ / "recorded");
        write("sounds.tsv", std::string(packgen::kSoundHeader) + "\nsfx/woof.ogg\teffect\t0.6\n");
    }
    binary_test::RunResult withRecordings(const std::string& rows, const std::string& folder) {
        write("recordings.tsv", std::string(packgen::kRecordingsHeader) + "\n" + rows);
        return packgen({"--recordings", (dir_ / "recordings.tsv").string(), "--recordings-dir", folder});
    }
};

}  // namespace

TEST_F(BinaryPackgenRecordings, ARecordingIsTrimmedToItsStretchAndLevelledLikeTheEffects) {
    binary_test::RunResult run =
        withRecordings("sfx/woof.ogg\tsfx/ding.ogg\t0\t0.3\t0\n", (dir_ / "recorded").string());
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    Decoded woof = track("sfx/woof.ogg");
    ASSERT_TRUE(woof.error.empty()) << woof.error;
    EXPECT_EQ(woof.rate, 44100) << "made from the recording, not the 22 kHz stand-in";
    // The stretch is 0.3 s long, but the effect keeps its listed 0.6 s; the rest is filled with
    // silence, which the loop below checks.
    EXPECT_NEAR(woof.seconds(), 0.6, 0.01);
    EXPECT_NEAR(dbfs(loudnessOf(woof)), packgen::kEffectLoudnessDb, 1);
    double after = 0;
    // Starts 20 ms after the stretch ends, so that the coder's smear round the cut is not counted.
    // The index is a time only for a mono sound, where sample and frame numbers agree.
    for (size_t i = size_t(0.32 * 44100); i < woof.samples.size(); ++i)
        after = std::max(after, double(std::fabs(woof.samples[i])));
    EXPECT_LT(after, 0.01) << "silent after the stretch";
}

TEST_F(BinaryPackgenRecordings, WhatCannotBeReadIsOneLineAndTheEffectIsSynthesised) {
    struct Case {
        const char* what;
        std::string row, folder, expected;
    } cases[] = {
        {"no package", "sfx/woof.ogg\tsfx/ding.ogg\t0\t0.3\t0\n", (dir_ / "none").string(),
         "packgen: warning: no recordings in " + (dir_ / "none").string() +
             " (Debian package tuxpaint-stamps-default)"},
        {"no such file", "sfx/woof.ogg\tsfx/bark.ogg\t0\t0.3\t0\n", (dir_ / "recorded").string(),
         "packgen: warning: the recording " + (dir_ / "recorded" / "sfx/bark.ogg").string() + " is missing"},
        {"not a recording", "sfx/woof.ogg\tMANIFEST\t0\t0.3\t0\n", (dir_ / "recorded").string(),
         "packgen: warning: cannot decode the recording " + (dir_ / "recorded" / "MANIFEST").string()},
    };
    for (const Case& c : cases) {
        // Without this a case would find the effect left by the case before it instead of having
        // to make its own.
        fs::remove_all(dir_ / "pack");
        binary_test::RunResult run = withRecordings(c.row, c.folder);
        EXPECT_EQ(run.status, 0) << c.what;
        std::vector<std::string> lines = errLines(run);
        ASSERT_EQ(lines.size(), 1u) << c.what << ": " << run.err;
        EXPECT_EQ(lines[0].rfind(c.expected, 0), 0u) << c.what << ": " << lines[0];
        EXPECT_EQ(track("sfx/woof.ogg").rate, packgen::kSampleRate) << c.what;
    }
}

TEST_F(BinaryPackgenRecordings, InstallingThePackageLaterMakesTheCallAgainAndABadRowStopsTheRun) {
    withRecordings("sfx/woof.ogg\tsfx/ding.ogg\t0\t0.3\t0\n", (dir_ / "none").string());
    binary_test::RunResult run =
        withRecordings("sfx/woof.ogg\tsfx/ding.ogg\t0\t0.3\t0\n", (dir_ / "recorded").string());
    EXPECT_NE(run.out.find("made now: 0 pictures, 1 sound"), std::string::npos) << run.out;
    EXPECT_EQ(track("sfx/woof.ogg").rate, 44100);

    // The stretch ends before it starts. Unlike a recording that cannot be read, which gives a
    // warning and exit 0, a wrong row is a mistake in the list and ends the run with status 2.
    run = withRecordings("sfx/woof.ogg\tsfx/ding.ogg\t0.3\t0.1\t0\n", (dir_ / "recorded").string());
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err.rfind(
                  "packgen: " + (dir_ / "recordings.tsv").string() + ":2: to must be seconds after from", 0),
              0u)
        << run.err;
}
