/*
 * Turns the text of a tune into a Tune, or into an error that carries a line number. parseTune()
 * splits each line into words and hands them to one Reader, which collects the settings and grows
 * the voices note by note, checking as it goes. When the input ends, the Reader's finish() checks
 * the tune as a whole and repeats the shorter voices to the length of the longest. A voice must be
 * declared before its notes, and the first fault stops the reading.
 */
#include "tunes.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <sstream>

namespace packgen {
namespace {

// ---- drum names: General MIDI percussion keys ----
struct DrumName {
    const char* name;
    int key;
};
constexpr DrumName kDrums[] = {
    {"kick", 36},    {"softkick", 35}, {"rim", 37},    {"snare", 38},    {"clap", 39},    {"tomlow", 45},
    {"tommid", 47},  {"tomhigh", 50},  {"hat", 42},    {"pedalhat", 44}, {"openhat", 46}, {"crash", 49},
    {"ride", 51},    {"bell", 53},     {"tamb", 54},   {"cowbell", 56},  {"bongo", 60},   {"bongolow", 61},
    {"conga", 63},   {"congalow", 64}, {"cabasa", 69}, {"maracas", 70},  {"claves", 75},  {"wood", 76},
    {"woodlow", 77}, {"triangle", 81}, {"shaker", 82}, {"jingle", 83},
};

// ---- limits ----
constexpr double kMinTempo = 40, kMaxTempo = 240;
constexpr int kMaxMeter = 12;
// Voice positions 0..14 map to channels 0..15 in channelFor(), which steps over channel 9; a
// sixteenth pitched voice would land on channel 16, past the last.
constexpr size_t kMaxVoices = 15;  // the sixteen MIDI channels less the percussion one
constexpr double kEpsilon = 1e-6;  // beats: sums of halves, thirds and quarters

// Indexed by letter minus 'a'. a and b hold 9 and 11 because octave numbers change at c, so they
// lie at the top of their octave.
constexpr int kNoteSteps[] = {9, 11, 0, 2, 4, 5, 7};  // a b c d e f g above c

// The whole string has to be a number, so "2x" fails. from_chars also accepts "inf" and "nan"; a
// nan would pass range tests such as setTempo()'s, since each comparison with it is false.
bool parseNumber(const std::string& s, double* out) {
    if (s.empty()) return false;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), *out);
    return ec == std::errc() && end == s.data() + s.size() && std::isfinite(*out);
}

bool parseInt(const std::string& s, int* out) {
    if (s.empty()) return false;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), *out);
    return ec == std::errc() && end == s.data() + s.size();
}

// "2", "1.5", "1/2", "3/2": a length in beats above zero.
bool parseBeats(const std::string& s, double* out) {
    size_t slash = s.find('/');
    if (slash == std::string::npos) return parseNumber(s, out) && *out > 0;
    double num = 0, den = 0;
    if (!parseNumber(s.substr(0, slash), &num) || !parseNumber(s.substr(slash + 1), &den) || den <= 0)
        return false;
    *out = num / den;
    return *out > 0;
}

// "c4" is 60, "f#3" 54, "bb2" 46.
bool parsePitch(const std::string& s, int* key) {
    // Two characters are the least a note can have, a letter and an octave, so s[1] below exists.
    if (s.size() < 2 || s[0] < 'a' || s[0] > 'g') return false;
    int step = kNoteSteps[s[0] - 'a'];
    size_t at = 1;
    // A 'b' counts as a flat only when something follows it. "bb2" gives 11 - 1 = 10, and 12 * 3 +
    // 10 = 46; in "b4" the second character is already the octave.
    if (s[at] == '#' || (s[at] == 'b' && at + 1 < s.size())) step += s[at++] == '#' ? 1 : -1;
    int octave = 0;
    if (!parseInt(s.substr(at), &octave) || octave < 0 || octave > 9) return false;
    *key = 12 * (octave + 1) + step;
    // Octave 9 runs past the MIDI range: g9 is 127 and still passes, a9 would be 129 and is
    // refused.
    return *key >= 0 && *key <= 127;
}

bool parseDrum(const std::string& s, int* key) {
    for (const DrumName& d : kDrums)
        if (s == d.name) {
            *key = d.key;
            return true;
        }
    return false;
}

// A comment starts at a '#' that opens a word, so sharps ("f#4") stay notes.
std::string withoutComment(const std::string& line) {
    for (size_t i = 0; i < line.size(); ++i)
        if (line[i] == '#' && (i == 0 || line[i - 1] == ' ' || line[i - 1] == '\t')) return line.substr(0, i);
    return line;
}

// Splits at blanks, except inside a chord's brackets: "[c4 e4 g4]:2" is one word.
std::vector<std::string> words(const std::string& line) {
    std::vector<std::string> out;
    std::string word;
    bool inChord = false;
    for (char c : withoutComment(line)) {
        bool blank = c == ' ' || c == '\t';
        if (blank && !inChord) {
            if (!word.empty()) out.push_back(word);
            word.clear();
            continue;
        }
        if (c == '[') inChord = true;
        if (c == ']') inChord = false;
        // A tab inside a chord becomes a space, because token() splits the chord at spaces alone.
        word += blank ? ' ' : c;
    }
    if (!word.empty()) out.push_back(word);
    return out;
}

// For messages: at most three decimals, so a third of a beat reads 0.333 and whole numbers have no
// point.
std::string formatBeats(double beats) {
    std::ostringstream out;
    out << std::round(beats * 1000) / 1000;
    return out.str();
}

// Holds everything read so far, so one Reader serves exactly one tune: line() for each line that
// has words, in order, then finish() once.
class Reader {
  public:
    // Returns "" or the message for this line.
    std::string line(const std::vector<std::string>& w, int lineNo) {
        const std::string& head = w[0];
        if (head == "tempo") return setTempo(w);
        if (head == "meter") return setMeter(w);
        if (head == "reverb") return setReverb(w);
        if (head == "voice") return addVoice(w, lineNo);
        auto it = voiceIndex_.find(head);
        if (it == voiceIndex_.end())
            return "\"" + head + "\" is neither tempo, meter, reverb, voice nor a voice named earlier";
        Voice& v = voices_[it->second];
        // A voice may go on over several lines, as its position and last length stay in the Voice.
        // The meter is passed as it stands now, so a meter line affects only notes read after it.
        for (size_t i = 1; i < w.size(); ++i)
            if (std::string msg = v.token(w[i], meter_); !msg.empty()) return msg;
        return "";
    }

    // Checks the whole and repeats the shorter voices; returns "" or a message and the line it is about.
    std::string finish(Tune* tune, int* lineNo) {
        *lineNo = 0;
        if (tempo_ <= 0) return "no \"tempo\" line";
        if (voices_.empty()) return "no \"voice\" line";
        double longest = 0;
        for (const Voice& v : voices_) longest = std::max(longest, v.voice.beats);
        for (Voice& v : voices_) {
            *lineNo = v.voice.lineNo;
            // Comes before the division below: a voice without words has length 0. A voice made
            // only of rests ends here too.
            if (v.voice.notes.empty()) return "voice " + v.voice.name + " has no notes";
            // With a longest voice of 16 beats, one of 4 gives 4 and fits; one of 6 gives 2.67 and
            // is refused.
            double times = longest / v.voice.beats;
            if (std::fabs(times - std::round(times)) > kEpsilon)
                return "voice " + v.voice.name + " lasts " + formatBeats(v.voice.beats) +
                       " beats, which does not go evenly into the longest voice's " + formatBeats(longest);
        }
        *lineNo = 0;
        tune->tempo = tempo_;
        tune->meter = meter_;
        tune->reverb = reverb_;
        tune->beats = longest;
        // seconds() needs the tempo and beats set just above. Checking here, before the repeats,
        // keeps an overlong tune from being expanded.
        if (tune->seconds() > kMaxTuneSeconds)
            return "the tune lasts " + formatBeats(tune->seconds()) + " s, more than " +
                   std::to_string(int(kMaxTuneSeconds));
        for (Voice& v : voices_) tune->voices.push_back(v.repeatedTo(longest));
        return "";
    }

  private:
    struct Voice {
        TuneVoice voice;
        double beat = 0;      // where the next note starts
        double length = 1;    // the length given last
        double barStart = 0;  // beat of the last bar line

        std::string token(const std::string& t, int meter) {
            if (t == "|") return barLine(meter);
            std::string body = t;
            if (size_t colon = t.rfind(':'); colon != std::string::npos) {
                // Writes straight into the voice's length, which is how a length holds for the
                // notes after it, across bar lines and text lines.
                if (!parseBeats(t.substr(colon + 1), &length))
                    return "bad length \"" + t.substr(colon + 1) + "\" in \"" + t +
                           "\" (2, 1/2 or 1.5 beats)";
                body = t.substr(0, colon);
            }
            // Stays empty for a rest, so no note is added and only the beat moves on.
            std::vector<std::string> names;
            if (body.size() >= 2 && body.front() == '[' && body.back() == ']') {
                std::istringstream in(body.substr(1, body.size() - 2));
                for (std::string n; std::getline(in, n, ' ');)
                    if (!n.empty()) names.push_back(n);
                if (names.empty()) return "an empty chord \"" + t + "\"";
            } else if (body != "r") {
                names.push_back(body);
            }
            for (const std::string& n : names) {
                int key = 0;
                bool ok = voice.drums ? parseDrum(n, &key) : parsePitch(n, &key);
                if (!ok)
                    return voice.drums ? "unknown drum \"" + n + "\""
                                       : "unknown note \"" + n + "\" (c4, f#3, bb2, r)";
                // Notes of a chord share start, length and velocity; the beat advances once, after
                // the loop. From beat 0, "c5:2 d5" puts c5 at 0 and d5 at 2, and leaves the beat
                // at 4.
                voice.notes.push_back({beat, length, key, velocityAt(beat, meter)});
            }
            beat += length;
            voice.beats = beat;
            return "";
        }

        std::string barLine(int meter) {
            double bar = beat - barStart;
            // An empty bar passes, so a line may open with "|" even when the one before closed
            // with it. The tolerance lets three notes of 1/3 count as one beat.
            if (bar > kEpsilon && std::fabs(bar - meter) > kEpsilon)
                return "a bar of " + formatBeats(bar) + " beats in voice " + voice.name + " (the meter is " +
                       std::to_string(meter) + ")";
            barStart = beat;
            return "";
        }

        // The first beat of a bar leans a little, the rest follow softer, as a player would.
        int velocityAt(double at, int meter) const {
            double inBar = std::fmod(at, double(meter));
            int accent = inBar < kEpsilon ? 12 : std::fabs(inBar - std::round(inBar)) < kEpsilon ? 4 : 0;
            // Volume 100 gives 69 + 12 = 81 between beats, 85 on a beat and 93 on the first of a
            // bar. The same volume also goes to the channel in setUpChannels(), so it acts on
            // both.
            return std::clamp(voice.volume * 88 / 127 + accent + 12, 1, 127);
        }

        // Relies on finish() having checked that the length divides evenly; lround only removes
        // the rounding error. The copy already holds the first pass, so a 4-beat voice in 16 beats
        // gains copies shifted by 4, 8 and 12.
        TuneVoice repeatedTo(double beats) const {
            TuneVoice out = voice;
            int times = int(std::lround(beats / voice.beats));
            for (int r = 1; r < times; ++r)
                for (TuneNote n : voice.notes) {
                    n.beat += r * voice.beats;
                    out.notes.push_back(n);
                }
            return out;
        }
    };

    std::string setTempo(const std::vector<std::string>& w) {
        if (w.size() != 2 || !parseNumber(w[1], &tempo_) || tempo_ < kMinTempo || tempo_ > kMaxTempo)
            return "tempo takes one number of beats a minute, 40..240";
        return "";
    }
    std::string setMeter(const std::vector<std::string>& w) {
        if (w.size() != 2 || !parseInt(w[1], &meter_) || meter_ < 1 || meter_ > kMaxMeter)
            return "meter takes one whole number of beats a bar, 1..12";
        return "";
    }
    std::string setReverb(const std::vector<std::string>& w) {
        if (w.size() != 2 || !parseNumber(w[1], &reverb_) || reverb_ < 0 || reverb_ > 1)
            return "reverb takes one number 0..1";
        return "";
    }

    // voice NAME (program N | drums) [volume V] [pan P]
    std::string addVoice(const std::vector<std::string>& w, int lineNo) {
        const char* form = "voice NAME program 0..127 | drums [volume 0..127] [pan -64..63]";
        if (w.size() < 3) return std::string("expected ") + form;
        TuneVoice v;
        v.name = w[1];
        v.lineNo = lineNo;
        static const char* keywords[] = {"tempo", "meter", "reverb", "voice", "program", "drums"};
        // line() looks for its own keywords before voice names, so notes for a voice called
        // "tempo" would be read as a tempo setting.
        for (const char* k : keywords)
            if (v.name == k) return "a voice cannot be called \"" + v.name + "\"";
        if (voiceIndex_.count(v.name)) return "voice " + v.name + " is named twice";
        if (voices_.size() == kMaxVoices) return "more than 15 voices";
        size_t at = 2;
        if (w[at] == "drums") {
            v.drums = true;
            ++at;
        } else if (w[at] == "program" && at + 1 < w.size() && parseInt(w[at + 1], &v.program) &&
                   v.program >= 0 && v.program <= 127) {
            at += 2;
        } else {
            return std::string("expected ") + form;
        }
        // Options come in pairs, in either order, and a repeated one overrides the earlier. A word
        // without its value is an error.
        for (; at < w.size(); at += 2) {
            int* field = w[at] == "volume" ? &v.volume : w[at] == "pan" ? &v.pan : nullptr;
            int low = w[at] == "pan" ? -64 : 0, high = w[at] == "pan" ? 63 : 127;
            if (!field || at + 1 >= w.size() || !parseInt(w[at + 1], field) || *field < low || *field > high)
                return std::string("expected ") + form;
        }
        // Must precede the push_back: the size now is the position the new voice will get.
        voiceIndex_[v.name] = voices_.size();
        voices_.push_back({v});
        return "";
    }

    // 0 means no tempo line was read, which finish() reports; meter and reverb have defaults and
    // may be left out.
    double tempo_ = 0;
    int meter_ = 4;
    double reverb_ = 0.3;
    std::vector<Voice> voices_;
    // Positions rather than pointers, since voices_ may move its elements as it grows.
    std::map<std::string, size_t> voiceIndex_;
};

}  // namespace

ParsedTune parseTune(std::istream& in, const std::string& file) {
    ParsedTune result;
    Reader reader;
    int lineNo = 0;
    for (std::string text; std::getline(in, text);) {
        ++lineNo;
        // Files with CRLF line ends keep the '\r' after getline, and it would otherwise stick to
        // the last word.
        if (!text.empty() && text.back() == '\r') text.pop_back();
        std::vector<std::string> w = words(text);
        if (w.empty()) continue;
        if (std::string msg = reader.line(w, lineNo); !msg.empty()) {
            result.error = ParseError{file, lineNo, msg};
            return result;
        }
    }
    int at = 0;
    if (std::string msg = reader.finish(&result.tune, &at); !msg.empty()) {
        // finish() may already have filled in tempo and beats before it failed, so the tune is
        // emptied again.
        result.tune = Tune{};
        result.error = ParseError{file, at ? at : lineNo, msg};
    }
    return result;
}

}  // namespace packgen
