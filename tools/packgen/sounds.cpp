/*
 * Produces the pack's sounds and writes them as Ogg Vorbis files. loadMusicSources runs first and
 * settles, per piece of music, whether a tune and a sound font are available or a synthesised
 * phrase must do. writeSound then takes samples from a recording, a rendered tune, an effect
 * recipe or the name-seeded synthesis, encodes them in memory and moves the finished file into
 * place. Samples and Format are chosen together, because the sources differ in rate and channel
 * count and the encoder trusts the Format it is given.
 */
#include "sounds.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "dsp.h"
#include "effects.h"
#include "hash.h"
#include "tunes_fluid.h"

namespace packgen {
namespace {

using dsp::kTwoPi;

// The fallback synthesis draws from the same generator as the effects, so a name means the same
// sound everywhere.
using Draws = dsp::Random;

// synthesiseEffect casts a draw from 0 to 3 to this type, so the order and number of values decide
// which wave a name gets.
enum class Wave { Sine, Triangle, Square, Buzz };

double waveValue(Wave wave, double phase) {
    switch (wave) {
        case Wave::Sine:
            return std::sin(phase);
        case Wave::Triangle:
            // asin(sin) folds the phase into -pi/2..pi/2 and the factor scales that to -1..1: a
            // phase of pi/4 gives 0.5.
            return 2 / 3.141592653589793 * std::asin(std::sin(phase));
        case Wave::Square:  // rounded, so it buzzes without aliasing harshly at 22 kHz
            return std::tanh(3 * std::sin(phase)) / std::tanh(3.0);
        case Wave::Buzz:
            // The first four harmonics of a sawtooth. Their sum peaks at about 1.53, so the factor
            // 0.6 keeps the wave within about 0.92.
            return 0.6 * (std::sin(phase) + std::sin(2 * phase) / 2 + std::sin(3 * phase) / 3 +
                          std::sin(4 * phase) / 4);
    }
    return 0;
}

// Fades the first and last few milliseconds so no clip starts or ends with a click.
double edgeFade(double t, double length, double fade) {
    // The smallest of the two ramps and 1 wins. With a length of 1 s and a fade of 0.01 s, t =
    // 0.005 gives 0.5 and t = 0.998 gives 0.2. The inner max holds the gain at zero past the end,
    // where it would otherwise turn negative.
    return std::min({1.0, t / fade, std::max(0.0, length - t) / fade});
}

double midiFrequency(int note) {
    // Note 69 is the A at 440 Hz and twelve semitones double the frequency, so note 57 gives 220
    // Hz.
    return 440.0 * std::pow(2.0, (note - 69) / 12.0);
}

int sampleCount(double seconds) {
    return int(std::lround(seconds * kSampleRate));
}

// Start and length are in seconds from the beginning of the clip.
struct Note {
    double start;
    double length;
    int midi;
    double gain;
};

// Adds to what is already in the buffer, so melody and bass can overlap. Start and length are
// rounded separately, which can carry a note a sample past the end; the loop's second test stops
// it there.
void addNote(std::vector<float>& out, const Note& note) {
    int first = sampleCount(note.start);
    int count = sampleCount(note.length);
    double f = midiFrequency(note.midi);
    for (int i = 0; i < count && first + i < int(out.size()); ++i) {
        double t = double(i) / kSampleRate;
        // The decay is relative to the note's length, so short and long notes alike fall to about
        // 8% (exp(-2.5)) by their end, where the edge fade takes them to zero.
        double env = edgeFade(t, note.length, 0.012) * std::exp(-2.5 * t / note.length);
        double w = kTwoPi * f * t;
        double v = std::sin(w) + 0.3 * std::sin(2 * w) + 0.1 * std::sin(3 * w);
        out[size_t(first + i)] += float(note.gain * env * v);
    }
}

// The page only points into the stream's own memory, so its bytes are copied before the next call
// on that stream.
void appendPage(std::vector<unsigned char>& out, const ogg_page& page) {
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
}

// The encoder loop of libvorbis's own example, writing into memory.
struct Format {
    // The rate must be the one the samples were made at; nothing here resamples, and a mismatch
    // would change pitch and length.
    int channels;
    int rate;
    float quality;  // Vorbis VBR quality, -0.1..1
};
constexpr Format kStandInFormat{1, kSampleRate, 0.2f};
constexpr Format kEffectFormat{1, dsp::kRate, 0.4f};
constexpr Format kMusicFormat{2, kMusicRate, 0.3f};

// `samples` interleaved when there are two channels.
std::string encodeVorbis(const std::vector<float>& samples, Format format, int serial,
                         std::vector<unsigned char>* out) {
    vorbis_info info;
    vorbis_info_init(&info);
    // Only the info structure exists at this point, so it is the only thing to clear on failure.
    if (vorbis_encode_init_vbr(&info, format.channels, format.rate, format.quality) != 0) {
        vorbis_info_clear(&info);
        return "the Vorbis encoder refused " + std::to_string(format.channels) + " channels at " +
               std::to_string(format.rate) + " Hz";
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_comment_add_tag(&comment, "ENCODER", "tinymeadow_packgen");
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, serial);

    ogg_packet header, headerComment, headerCode;
    // A decoder needs these three headers first and in this order: identification, comment,
    // codebooks. Flushing afterwards closes their pages, so the audio starts on a fresh page.
    vorbis_analysis_headerout(&dsp, &comment, &header, &headerComment, &headerCode);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &headerComment);
    ogg_stream_packetin(&stream, &headerCode);
    ogg_page page;
    while (ogg_stream_flush(&stream, &page) != 0) appendPage(*out, page);

    const size_t frames = samples.size() / size_t(format.channels);
    size_t written = 0;
    bool ended = false, endOfStream = false;
    while (!endOfStream) {
        if (written < frames) {
            // Feeds the encoder in small pieces: 2500 frames go in as 1024, 1024 and 452. The
            // buffer belongs to the encoder and is filled one channel at a time, so interleaved
            // input is split here.
            int chunk = int(std::min<size_t>(1024, frames - written));
            float** buffer = vorbis_analysis_buffer(&dsp, chunk);
            for (int i = 0; i < chunk; ++i)
                for (int c = 0; c < format.channels; ++c)
                    buffer[c][i] = samples[(written + size_t(i)) * size_t(format.channels) + size_t(c)];
            vorbis_analysis_wrote(&dsp, chunk);
            written += size_t(chunk);
        } else if (!ended) {
            // Zero frames tell the encoder that the input is over. It then marks its last packet,
            // the page carrying that packet reports end of stream, and this ends the outer loop.
            // Without this call the loop would not finish.
            vorbis_analysis_wrote(&dsp, 0);
            ended = true;
        }
        // One chunk may yield no block or several, as the encoder holds samples back until it has
        // enough for its next window.
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
                ogg_stream_packetin(&stream, &packet);
                while (!endOfStream && ogg_stream_pageout(&stream, &page) != 0) {
                    appendPage(*out, page);
                    endOfStream = ogg_page_eos(&page) != 0;
                }
            }
        }
    }
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return "";
}

std::string writeFile(const std::string& path, const std::vector<unsigned char>& bytes) {
    std::string temp = path + ".tmp";
    std::FILE* f = std::fopen(temp.c_str(), "wb");
    if (!f) return "cannot write " + path;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose comes first in the expression so that the file is closed even after a short write.
    // Its result counts too, because buffered bytes may fail to reach the disk only then.
    ok = std::fclose(f) == 0 && ok;
    if (!ok || std::rename(temp.c_str(), path.c_str()) != 0) {
        std::remove(temp.c_str());
        return "cannot write " + path;
    }
    return "";
}

}  // namespace

std::vector<float> synthesiseEffect(const std::string& name, double seconds) {
    // Every choice below comes from this one seeded generator, so a name gives the same sound on
    // each run. Adding, removing or reordering a draw shifts the later ones and changes existing
    // sounds.
    Draws draw(hashText(name));
    std::vector<float> out(size_t(sampleCount(seconds)), 0.f);
    Wave wave = Wave(draw.below(4));
    // Semitone steps up from 180 Hz: a draw of 12 gives 360 Hz, and the highest, 39, about 1712
    // Hz.
    double f0 = 180 * std::pow(2.0, draw.below(40) / 12.0);
    const double glides[] = {0.5, 0.75, 1, 1, 1.33, 1.5, 2};
    double f1 = f0 * glides[draw.below(7)];
    double noise = draw.below(3) == 0 ? 0.3 + 0.5 * draw.unit() : 0;
    double vibratoDepth = draw.below(2) ? 0.02 + 0.04 * draw.unit() : 0;
    double vibratoRate = 5 + 8 * draw.unit();
    // About one name in three gets two to four repeated pulses; the rest are a single one. The
    // decay below is set per pulse, so short pulses die away faster.
    int pulses = draw.below(3) == 0 ? 2 + draw.below(3) : 1;
    double pulseLength = seconds / pulses;
    double attack = 0.004 + 0.02 * draw.unit();
    double decay = (1.5 + 4 * draw.unit()) / pulseLength;
    // Noise is low-passed near the tone's pitch, so it colours the tone instead of hissing.
    double smoothing = std::min(1.0, kTwoPi * f0 / kSampleRate);
    // The xorshift steps below would stay at zero for ever from a zero state; setting the lowest
    // bit rules that out.
    uint32_t noiseState = uint32_t(draw.next()) | 1u;
    double lowPassed = 0, phase = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        double t = double(i) / kSampleRate;
        // The glide is even in pitch, not in hertz: going up an octave, the halfway point is 1.41
        // times f0.
        double f =
            f0 * std::pow(f1 / f0, t / seconds) * (1 + vibratoDepth * std::sin(kTwoPi * vibratoRate * t));
        // The phase is summed step by step because the frequency keeps changing. Wrapping at a
        // full turn is inaudible, as waveValue uses only whole multiples of the phase.
        phase = std::fmod(phase + kTwoPi * f / kSampleRate, kTwoPi);
        noiseState ^= noiseState << 13;
        noiseState ^= noiseState >> 17;
        noiseState ^= noiseState << 5;
        double white = double(noiseState) / 2147483648.0 - 1;
        lowPassed += (white - lowPassed) * smoothing;
        // Low-passing weakens the noise, so it is raised threefold and clamped before the two
        // parts are mixed by weights that add up to 1.
        double v = waveValue(wave, phase) * (1 - noise) + std::clamp(lowPassed * 3, -1.0, 1.0) * noise;
        double inPulse = std::fmod(t, pulseLength);
        double env = std::min(1.0, inPulse / attack) * std::exp(-decay * inPulse);
        out[i] = float(v * env * edgeFade(t, seconds, 0.01));
    }
    // Fast decays and noise would leave some effects much quieter than others: all peak alike.
    float peak = 0;
    for (float s : out) peak = std::max(peak, std::fabs(s));
    // A silent or empty clip is left alone, which avoids dividing by zero.
    if (peak > 0)
        for (float& s : out) s *= 0.5f / peak;
    return out;
}

// Sixteen beats of melody wander over the scale above four held bass notes, one per bar of four
// beats. The name seeds the choices, as in synthesiseEffect.
std::vector<float> synthesiseMusic(const std::string& name, double seconds) {
    Draws draw(hashText(name));
    std::vector<float> out(size_t(sampleCount(seconds)), 0.f);
    const int scale[] = {0, 2, 4, 7, 9, 12, 14, 16};  // major pentatonic: no note clashes with another
    const int steps[] = {-2, -1, -1, 0, 1, 1, 2};
    const int progressions[][4] = {{0, 5, 7, 0}, {0, 9, 5, 7}, {0, 7, 9, 5}};
    int root = 57 + draw.below(8);
    double beat = seconds / 16;
    int degree = draw.below(5);
    for (int b = 0; b < 16; ++b) {
        bool split = b < 15 && draw.below(3) == 0;
        for (int half = 0; half < (split ? 2 : 1); ++half) {
            double length = split ? beat / 2 : beat;
            int played = b == 15 ? 0 : degree;  // the phrase comes home to the root before it loops
            addNote(out, {b * beat + half * length, length, root + scale[played], 0.55});
            // Small moves up and down are equally likely. The clamp keeps the degree within the
            // eight entries of the scale.
            degree = std::clamp(degree + steps[draw.below(7)], 0, 7);
        }
    }
    const int* bass = progressions[draw.below(3)];
    // The bass offsets are semitones above the root, played an octave lower.
    for (int bar = 0; bar < 4; ++bar) addNote(out, {bar * 4 * beat, 4 * beat, root - 12 + bass[bar], 0.4});
    for (float& s : out) s *= 0.3f;  // music sits quietly under the effects
    return out;
}

namespace {

std::string readText(const std::string& path, bool* found) {
    // An empty file still counts as found; only a failed open clears the flag.
    std::ifstream in(path, std::ios::binary);
    *found = bool(in);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Whole-track RMS to the music's loudness, unless the peak would pass its limit first.
void normaliseMusic(std::vector<float>& samples) {
    double sum = 0;
    for (float v : samples) sum += double(v) * v;
    double rms = samples.empty() ? 0 : std::sqrt(sum / double(samples.size()));
    double peak = dsp::peakOf(samples);
    if (rms <= 0 || peak <= 0) return;
    // The smaller gain wins: if loudness asks for 3 and the peak allows 2, the track gets 2 and
    // stays quieter than the target.
    double gain = std::min(dsp::decibels(kMusicLoudnessDb) / rms, dsp::decibels(kMusicPeakDb) / peak);
    for (float& v : samples) v = float(v * gain);
}

// Fills the samples and their format together without touching the disk. A missing tune or font
// leads to the synthesised phrase, but a failed rendering is returned as an error and stops
// writeSound.
std::string writeMusic(const SoundSpec& spec, const MusicSource* music, std::vector<float>* samples,
                       Format* format) {
    if (!music || !music->tune || music->soundFont.empty()) {
        *samples = synthesiseMusic(spec.name, spec.seconds);
        *format = kStandInFormat;
        return "";
    }
    if (std::string error = renderTune(*music->tune, music->soundFont, samples); !error.empty()) return error;
    normaliseMusic(*samples);
    *format = kMusicFormat;
    return "";
}

}  // namespace

MusicSources loadMusicSources(const std::vector<SoundSpec>& sounds, const std::string& musicDir,
                              const std::string& soundFont, std::ostream& log) {
    std::string font = findSoundFont(soundFont);
    bool anyMusic = false;
    for (const SoundSpec& s : sounds) anyMusic = anyMusic || s.kind == SoundKind::Music;
    if (anyMusic && font.empty())
        log << "packgen: warning: no General MIDI sound font"
            << (soundFont.empty() ? std::string(" (Debian package fluidr3mono-gm-soundfont)")
                                  : " at " + soundFont)
            << "; the music is synthesised instead\n";
    MusicSources sources;
    for (const SoundSpec& s : sounds) {
        if (s.kind != SoundKind::Music) continue;
        // Creates the entry before the tune is read, so each piece of music has one. On the
        // fallback paths its tune stays unset, which is what writeMusic tests.
        MusicSource& source = sources[s.name];
        if (font.empty()) {
            source.identity = "synthesised";
            continue;
        }
        std::string file = musicDir + "/" + s.name + ".tune";
        bool found = false;
        std::string text = readText(file, &found);
        if (!found) {
            log << "packgen: " << file << ": missing; " << s.name << " is synthesised instead\n";
            source.identity = "synthesised";
            continue;
        }
        std::istringstream in(text);
        ParsedTune parsed = parseTune(in, file);
        if (parsed.error) {
            log << parsed.error->text() << "; " << s.name << " is synthesised instead\n";
            source.identity = "synthesised";
            continue;
        }
        if (std::fabs(parsed.tune.seconds() - s.seconds) > 0.05)
            log << "packgen: " << file << ": the tune lasts " << parsed.tune.seconds()
                << " s where sounds.tsv lists " << s.seconds << " s; it is rendered as written\n";
        source.tune = parsed.tune;
        source.soundFont = font;
        // Holds the tune's text and the font's identity, so a change to either shows up here.
        source.identity = text + "\n" + soundFontIdentity(font);
    }
    return sources;
}

std::string writeSound(const SoundSpec& spec, const MusicSource* music, const std::string& outPath,
                       const RecordingSource* recording, std::string* warning) {
    std::vector<float> samples;
    Format format = kStandInFormat;
    // An empty string means either that the recording was read or that there is none, which is why
    // the branch below tests the pointer as well.
    std::string unread = recording ? makeRecordedEffect(*recording, spec.seconds, &samples) : "";
    if (!unread.empty() && warning) *warning = unread + "; " + spec.path + " is synthesised";
    if (spec.kind == SoundKind::Music) {
        if (std::string error = writeMusic(spec, music, &samples, &format); !error.empty()) return error;
    } else if (recording && unread.empty()) {
        format = kEffectFormat;
    } else if (effectInfo(spec.name).known) {
        samples = makeEffect(spec.name, spec.seconds);
        format = kEffectFormat;
    } else {
        samples = synthesiseEffect(spec.name, spec.seconds);
    }
    std::vector<unsigned char> bytes;
    // The stream's serial number comes from the path, so repeated runs use the same one; the mask
    // keeps it from being negative.
    std::string error = encodeVorbis(samples, format, int(hashText(spec.path) & 0x7fffffff), &bytes);
    if (!error.empty()) return error;
    return writeFile(outPath, bytes);
}

}  // namespace packgen
