/*
 * Turns rows of a table into sound effects cut from recorded Ogg Vorbis files. parseRecordings
 * checks the rows, findRecordings keeps those whose file exists and keys them by the effect's
 * path, and makeRecordedEffect later produces the samples for one of them. That last step decodes
 * to mono, resamples the chosen stretch, limits its band, fits it to the effect's length, fades it
 * and sets its level, in that order. Failures come back as text, with an empty string for success,
 * so the caller can fall back to another source.
 */
#include "recordings.h"

#include <sys/stat.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "dsp.h"
#include "effects.h"

namespace packgen {
namespace {

// Below about 250 Hz a laptop or tablet speaker gives nothing but rattle; above 9 kHz a recording
// brings hiss and breath that sound harsh on them.
constexpr double kLowCutHz = 250;
constexpr double kHighCutHz = 9000;
constexpr double kFadeIn = 0.005, kFadeOut = 0.04;

// The whole string must be a number: "3dB" fails because strtod stops before the end. The empty
// string needs its own test, since there the end equals the start and it would pass as 0. isfinite
// refuses "inf" and "nan", which strtod accepts.
bool parseSignedNumber(const std::string& s, double* out) {
    if (s.empty()) return false;
    char* end = nullptr;
    *out = std::strtod(s.c_str(), &end);
    return end == s.c_str() + s.size() && std::isfinite(*out);
}

std::string parseRecordingFields(const std::vector<std::string>& f, Recording* r) {
    if (std::string msg = detail::checkRelativePath(f[0], ".ogg"); !msg.empty()) return msg;
    if (f[0].rfind("sfx/", 0) != 0) return "a recording serves an effect, \"sfx/<name>.ogg\": " + f[0];
    r->path = f[0];
    if (f[1].empty() || f[1][0] == '/' || f[1].find("..") != std::string::npos)
        return "the recording must be a path under the recordings folder: \"" + f[1] + "\"";
    r->file = f[1];
    if (!detail::parseSeconds(f[2], &r->from))
        return "from must be seconds into the recording: \"" + f[2] + "\"";
    // An equal pair such as 1.5 and 1.5 is refused too, so a row cannot name an empty stretch.
    if (!detail::parseSeconds(f[3], &r->to) || r->to <= r->from)
        return "to must be seconds after from: \"" + f[3] + "\"";
    if (!parseSignedNumber(f[4], &r->gainDb) || std::fabs(r->gainDb) > 12)
        return "gain must be decibels, -12..12: \"" + f[4] + "\"";
    return "";
}

// The stretch [from, to) read at dsp::kRate, by linear interpolation; the low-pass that follows
// takes away what that leaves above the source's band.
dsp::Samples stretchAtEffectRate(const std::vector<float>& in, int rate, double from, double to) {
    dsp::Samples out(size_t(dsp::frames(to - from)), 0.f);
    for (size_t i = 0; i < out.size(); ++i) {
        // Position in source samples. With from at 0 and a source at half of dsp::kRate, output 3
        // falls at 1.5 and becomes the mean of source samples 1 and 2.
        double at = (from + double(i) / dsp::kRate) * rate;
        size_t k = size_t(at);
        // Interpolation needs a right-hand neighbour; past the last pair the output keeps the
        // zeros it was created with.
        if (k + 1 >= in.size()) break;
        double u = at - double(k);
        out[i] = float(in[k] * (1 - u) + in[k + 1] * u);
    }
    return out;
}

// Both edges in one pass over the samples, rounded to float once.
void keepSpeakerBand(dsp::Samples& s, int sourceRate) {
    // Stays below half the source's rate, above which it holds no sound: 11025 Hz gives a limit of
    // about 4961 Hz, while 44100 Hz leaves the 9000 Hz cut in force.
    double top = std::min(kHighCutHz, 0.45 * sourceRate);
    dsp::SteepFilter high = dsp::SteepFilter::highPass(kLowCutHz), low = dsp::SteepFilter::lowPass(top);
    for (float& v : s) v = float(low(high(v)));
}

}  // namespace

// Samples are appended, so the vector must come in empty. After a damaged stream it may still hold
// what was decoded up to there.
std::string decodeMono(const std::string& path, std::vector<float>* mono, int* rate) {
    OggVorbis_File file;
    if (ov_fopen(path.c_str(), &file) != 0) return "cannot decode the recording " + path;
    vorbis_info* info = ov_info(&file, -1);
    *rate = int(info->rate);
    int channels = info->channels;
    for (;;) {
        float** pcm = nullptr;
        int section = 0;
        long n = ov_read_float(&file, &pcm, 4096, &section);
        if (n < 0) {
            ov_clear(&file);
            return "a damaged stream in the recording " + path;
        }
        if (n == 0) break;
        for (long i = 0; i < n; ++i) {
            double sum = 0;
            for (int c = 0; c < channels; ++c) sum += pcm[c][i];
            mono->push_back(float(sum / channels));
        }
    }
    ov_clear(&file);
    return mono->empty() ? "the recording " + path + " holds no sound" : "";
}

Parsed<Recording> parseRecordings(std::istream& in, const std::string& file) {
    return detail::parseTable<Recording>(in, file, kRecordingsHeader, 5, parseRecordingFields);
}

RecordingSources findRecordings(const std::vector<Recording>& rows, const std::string& folder,
                                std::ostream& log) {
    RecordingSources sources;
    if (rows.empty()) return sources;
    struct stat st;
    if (stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        log << "packgen: warning: no recordings in " << folder
            << " (Debian package tuxpaint-stamps-default); the animal calls are synthesised instead\n";
        return sources;
    }
    for (const Recording& r : rows) {
        std::string path = folder + "/" + r.file;
        if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
            log << "packgen: warning: the recording " << path << " is missing; " << r.path
                << " is synthesised\n";
            continue;
        }
        // Size and modification time are part of the identity, so a replaced recording is noticed
        // even when its row stays the same.
        sources[r.path] = {
            r, path, r.canonical + "|" + std::to_string(st.st_size) + "|" + std::to_string(st.st_mtime)};
    }
    return sources;
}

std::string makeRecordedEffect(const RecordingSource& source, double seconds, std::vector<float>* out) {
    std::vector<float> whole;
    int rate = 0;
    if (std::string error = decodeMono(source.file, &whole, &rate); !error.empty()) return error;
    const Recording& r = source.row;
    double length = double(whole.size()) / rate;
    if (r.from >= length)
        return "the recording " + source.file + " ends before " + std::to_string(r.from) + " s";
    dsp::Samples s = stretchAtEffectRate(whole, rate, r.from, std::min(r.to, length));
    keepSpeakerBand(s, rate);
    s.resize(size_t(dsp::frames(seconds)), 0.f);
    // The part that really holds sound. For a 2 s effect from 1 to 3 s of a 2.5 s recording this
    // is 1.5 s, and the last 0.5 s is padding. Fading that part alone puts the fade-out on the end
    // of the call instead of in the silence after it.
    double sounding = std::min(seconds, std::min(r.to, length) - r.from);
    dsp::Samples body(s.begin(), s.begin() + long(dsp::frames(sounding)));
    dsp::fadeEdges(body, kFadeIn, kFadeOut);
    std::copy(body.begin(), body.end(), s.begin());
    // Levelled last, because the band cut and the fades change the loudness.
    dsp::normalise(s, dsp::decibels(kEffectLoudnessDb + r.gainDb), dsp::decibels(kEffectPeakDb));
    *out = std::move(s);
    return "";
}

}  // namespace packgen
