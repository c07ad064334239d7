// Small sound-making parts the effects are built from: a repeatable random source, filters and a
// few voices (swept tones, struck bars, filtered noise, formant voices). Mono float samples in
// [-1, 1] at one fixed rate; header-only so that the effects read as recipes.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace packgen::dsp {

constexpr int kRate = 44100;
constexpr double kPi = 3.141592653589793;
constexpr double kTwoPi = 2 * kPi;

inline int frames(double seconds) {
    return int(std::lround(seconds * kRate));
}

inline double decibels(double db) {
    return std::pow(10.0, db / 20);
}

// SplitMix64: fully specified, so the same effect name gives the same sound everywhere.
class Random {
  public:
    explicit Random(uint64_t seed) : state_(seed) {}
    uint64_t next() {
        uint64_t z = (state_ += 0x9e3779b97f4a7c15ull);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        return z ^ (z >> 31);
    }
    int below(int n) { return int(next() % uint64_t(n)); }               // 0..n-1
    double unit() { return double(next() >> 11) / 9007199254740992.0; }  // [0, 1)
    double between(double low, double high) { return low + (high - low) * unit(); }
    double noise() { return 2 * unit() - 1; }  // white, [-1, 1)

  private:
    uint64_t state_;
};

// A two-pole filter (the usual audio-cookbook forms); retune it freely between samples.
class Biquad {
  public:
    void lowPass(double hz, double q = 0.707) { design(hz, q, Kind::Low); }
    void highPass(double hz, double q = 0.707) { design(hz, q, Kind::High); }
    void bandPass(double hz, double q) { design(hz, q, Kind::Band); }  // unity gain at the centre
    double operator()(double x) {
        double y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
        x2_ = x1_;
        x1_ = x;
        y2_ = y1_;
        y1_ = y;
        return y;
    }

  private:
    enum class Kind { Low, High, Band };
    void design(double hz, double q, Kind kind) {
        double w = kTwoPi * std::clamp(hz, 10.0, 0.45 * kRate) / kRate;
        double alpha = std::sin(w) / (2 * q), c = std::cos(w), a0 = 1 + alpha;
        if (kind == Kind::Low) {
            b0_ = b2_ = (1 - c) / 2 / a0;
            b1_ = (1 - c) / a0;
        } else if (kind == Kind::High) {
            b0_ = b2_ = (1 + c) / 2 / a0;
            b1_ = -(1 + c) / a0;
        } else {
            b0_ = alpha / a0;
            b1_ = 0;
            b2_ = -alpha / a0;
        }
        a1_ = -2 * c / a0;
        a2_ = (1 - alpha) / a0;
    }
    double b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
    double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

// One filter run twice, so its edge falls steeply: what keeps a sound inside the band that laptop
// and tablet speakers play, without the rumble below it or the fizz above it.
class SteepFilter {
  public:
    static SteepFilter highPass(double hz) { return SteepFilter(hz, &Biquad::highPass); }
    static SteepFilter lowPass(double hz) { return SteepFilter(hz, &Biquad::lowPass); }
    double operator()(double x) { return second_(first_(x)); }

  private:
    SteepFilter(double hz, void (Biquad::*design)(double, double)) {
        (first_.*design)(hz, 0.707);
        (second_.*design)(hz, 0.707);
    }
    Biquad first_, second_;
};

// A quick rise and an exponential fall: the shape of anything struck, plucked or popped.
inline double strike(double t, double attack, double decay) {
    if (t < 0) return 0;
    return std::min(1.0, t / attack) * std::exp(-t / decay);
}

// Rises, holds and releases within `length`, for sounds that are sung or blown rather than struck.
inline double swell(double t, double length, double attack, double release) {
    if (t < 0 || t > length) return 0;
    return std::min({1.0, t / attack, (length - t) / release});
}

// A glide from f0 to f1 that moves in equal musical steps (pitch, not hertz).
inline double glide(double f0, double f1, double t, double length) {
    return f0 * std::pow(f1 / f0, std::clamp(t / length, 0.0, 1.0));
}

using Samples = std::vector<float>;

// Takes away what lies below `hz` (speakers give only rattle there) or above it (harsh fizz).
inline void keepAbove(Samples& s, double hz) {
    SteepFilter high = SteepFilter::highPass(hz);
    for (float& v : s) v = float(high(v));
}
inline void keepBelow(Samples& s, double hz) {
    SteepFilter low = SteepFilter::lowPass(hz);
    for (float& v : s) v = float(low(v));
}

inline void add(Samples& out, int at, double value) {
    if (at >= 0 && at < int(out.size())) out[size_t(at)] += float(value);
}

// A tone whose pitch follows `pitch(t)` and loudness `envelope(t)`, with weights for the first few
// harmonics. Phase is integrated, so glides and vibrato stay smooth.
template <class Pitch, class Envelope>
void tone(Samples& out, double start, double length, Pitch pitch, Envelope envelope,
          std::initializer_list<double> harmonics, double level) {
    double phase = 0;
    int first = frames(start);
    for (int i = 0; i < frames(length); ++i) {
        double t = double(i) / kRate;
        double f = pitch(t);
        phase += kTwoPi * f / kRate;
        double v = 0;
        int k = 1;
        for (double h : harmonics) {
            if (k * f < 0.45 * kRate) v += h * std::sin(k * phase);
            ++k;
        }
        add(out, first + i, level * envelope(t) * v);
    }
}

// A struck bar or small bell: partials above the fundamental at the given ratios, the higher ones
// dying sooner, plus a faint strike at the start.
inline void bell(Samples& out, double start, double hz, double decay, double level) {
    struct Partial {
        double ratio, weight, life;
    };
    constexpr Partial partials[] = {
        {1, 1, 1}, {2.0, 0.32, 0.6}, {3.01, 0.16, 0.35}, {4.17, 0.12, 0.2}, {5.43, 0.07, 0.12}};
    for (const Partial& p : partials) {
        double f = hz * p.ratio;
        if (f > 0.45 * kRate) continue;
        double life = decay * p.life;
        tone(
            out, start, std::min(6 * life, 3.0), [f](double) { return f; },
            [life](double t) { return strike(t, 0.002, life); }, {1}, level * p.weight);
    }
}

// White noise through a band that moves from `fromHz` to `toHz`, shaped by `envelope(t)`.
template <class Envelope>
void noiseBand(Samples& out, Random& random, double start, double length, double fromHz, double toHz,
               double q, Envelope envelope, double level) {
    Biquad band;
    int first = frames(start);
    for (int i = 0; i < frames(length); ++i) {
        double t = double(i) / kRate;
        if (i % 32 == 0) band.bandPass(glide(fromHz, toHz, t, length), q);
        add(out, first + i, level * envelope(t) * band(random.noise()));
    }
}

// Formants of a vowel: centre frequencies and widths in hertz.
struct Vowel {
    double f1, f2, f3;
};

// A voiced sound (an animal's call): harmonics of a pitch contour, each weighted by how close it
// lies to the vowel's formants, the vowel moving from `from` to `to`. `roughness` mixes in noise
// shaped the same way, for a bark or a breathy bleat.
template <class Pitch, class Envelope>
void voice(Samples& out, Random& random, double start, double length, Pitch pitch, Envelope envelope,
           Vowel from, Vowel to, double roughness, double level) {
    constexpr int kHarmonics = 40;
    double phase = 0;
    double weights[kHarmonics] = {};
    Biquad breath1, breath2;
    int first = frames(start);
    for (int i = 0; i < frames(length); ++i) {
        double t = double(i) / kRate, u = std::clamp(t / length, 0.0, 1.0);
        double f = pitch(t);
        Vowel v{from.f1 + (to.f1 - from.f1) * u, from.f2 + (to.f2 - from.f2) * u,
                from.f3 + (to.f3 - from.f3) * u};
        if (i % 64 == 0) {
            for (int k = 0; k < kHarmonics; ++k) {
                double h = (k + 1) * f;
                auto peak = [h](double centre, double width) {
                    double d = (h - centre) / width;
                    return std::exp(-d * d);
                };
                weights[k] =
                    h < 0.45 * kRate
                        ? (peak(v.f1, 140) + 0.6 * peak(v.f2, 200) + 0.3 * peak(v.f3, 300)) / (1 + 0.15 * k)
                        : 0;
            }
            breath1.bandPass(v.f1, 4);
            breath2.bandPass(v.f2, 5);
        }
        phase += kTwoPi * f / kRate;
        double s = 0;
        for (int k = 0; k < kHarmonics; ++k)
            if (weights[k] > 1e-4) s += weights[k] * std::sin((k + 1) * phase);
        double n = random.noise();
        s = (1 - roughness) * s + roughness * 3 * (breath1(n) + 0.6 * breath2(n));
        add(out, first + i, level * envelope(t) * s);
    }
}

// ---- finishing ----

inline double peakOf(const Samples& s) {
    double peak = 0;
    for (float v : s) peak = std::max(peak, double(std::fabs(v)));
    return peak;
}

// The loudest 50 ms: how loud an effect seems, whether it is a click or a long hiss.
inline double loudnessOf(const Samples& s) {
    const size_t window = size_t(frames(0.05));
    double best = 0, sum = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        sum += double(s[i]) * s[i];
        if (i >= window) sum -= double(s[i - window]) * s[i - window];
        best = std::max(best, sum);
    }
    return std::sqrt(best / double(std::min(window, std::max<size_t>(s.size(), 1))));
}

// Brings a sound to the loudness asked for unless that would push its peak past `peakLimit`.
inline void normalise(Samples& s, double loudness, double peakLimit) {
    double now = loudnessOf(s), peak = peakOf(s);
    if (now <= 0 || peak <= 0) return;
    double gain = std::min(loudness / now, peakLimit / peak);
    for (float& v : s) v = float(v * gain);
}

// Short fades at both ends, so a one-shot neither starts nor stops with a click.
inline void fadeEdges(Samples& s, double fadeIn, double fadeOut) {
    int in = std::min(frames(fadeIn), int(s.size())), out = std::min(frames(fadeOut), int(s.size()));
    for (int i = 0; i < in; ++i) s[size_t(i)] *= float(i) / float(in);
    for (int i = 0; i < out; ++i) s[s.size() - 1 - size_t(i)] *= float(i) / float(out);
}

// Turns `length` seconds plus a little more into a seamless loop of `length`: the extra part is
// cross-faded (equal power, for sounds whose two ends are unrelated) into the start, so the last
// sample leads into the first as it would into the next one.
inline Samples loopWithCrossfade(const Samples& longer, double length) {
    size_t n = size_t(frames(length));
    size_t fade = std::min(longer.size() - std::min(longer.size(), n), n);
    Samples out(longer.begin(), longer.begin() + long(std::min(n, longer.size())));
    out.resize(n, 0.f);
    for (size_t i = 0; i < fade; ++i) {
        double u = (double(i) + 0.5) / double(fade);
        out[i] = float(out[i] * std::sin(u * kPi / 2) + longer[n + i] * std::cos(u * kPi / 2));
    }
    return out;
}

}  // namespace packgen::dsp
