/*
 * Measures a sound in three ways: level over its whole length, energy shares from a summed
 * spectrum, and how a loop's end meets its start. Decoding comes first, because it fills both the
 * samples and the rate the other measurements divide by. Those only read the Audio, so they can
 * run in any order.
 */
#include "sound_measure.h"

#include <algorithm>
#include <cmath>
#include <complex>

#include "tools/packgen/recordings.h"

namespace measure {
namespace {

constexpr double kPi = 3.141592653589793;
constexpr int kFftSize = 4096;

// The floor meets the formula at 1e-6, which is -120 dB, so silence gives a finite level that can
// still be subtracted.
double toDb(double amplitude) {
    return amplitude > 1e-6 ? 20 * std::log10(amplitude) : -120;
}

double rmsOf(const std::vector<float>& s, size_t from, size_t to) {
    if (to <= from) return 0;
    double sum = 0;
    for (size_t i = from; i < to; ++i) sum += double(s[i]) * s[i];
    return std::sqrt(sum / double(to - from));
}

// In-place radix-2 FFT; `x.size()` is a power of two.
void fft(std::vector<std::complex<double>>& x) {
    size_t n = x.size();
    // Bit-reversal order: j counts up with its carry running downwards from the top bit. For n =
    // 8, i = 1 gives j = 4 and swaps; at i = 4, j is 1 and the test keeps the pair from being
    // swapped back.
    for (size_t i = 1, j = 0; i < n; ++i) {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(x[i], x[j]);
    }
    for (size_t len = 2; len <= n; len <<= 1) {
        std::complex<double> step = std::polar(1.0, -2 * kPi / double(len));
        for (size_t i = 0; i < n; i += len) {
            std::complex<double> w = 1;
            for (size_t k = 0; k < len / 2; ++k, w *= step) {
                std::complex<double> u = x[i + k], v = x[i + k + len / 2] * w;
                x[i + k] = u + v;
                x[i + k + len / 2] = u - v;
            }
        }
    }
}

// Power per frequency bin, summed over half-overlapping Hann windows (a short sound is padded).
std::vector<double> powerSpectrum(const std::vector<float>& s) {
    std::vector<double> power(kFftSize / 2, 0);
    std::vector<std::complex<double>> frame(kFftSize);
    // The start == 0 test gives a sound shorter than one frame its single zero-padded frame.
    for (size_t start = 0; start == 0 || start + kFftSize <= s.size(); start += kFftSize / 2) {
        for (size_t i = 0; i < size_t(kFftSize); ++i) {
            double window = 0.5 - 0.5 * std::cos(2 * kPi * double(i) / kFftSize);
            frame[i] = start + i < s.size() ? window * s[start + i] : 0;
        }
        fft(frame);
        for (size_t k = 0; k < power.size(); ++k) power[k] += std::norm(frame[k]);
    }
    return power;
}

}  // namespace

std::string decodeOgg(const std::string& path, Audio* out) {
    out->mono.clear();
    return packgen::decodeMono(path, &out->mono, &out->rate);
}

Level levelOf(const Audio& a) {
    double peak = 0;
    for (float v : a.mono) peak = std::max(peak, double(std::fabs(v)));
    return {double(a.mono.size()) / a.rate, toDb(rmsOf(a.mono, 0, a.mono.size())), toDb(peak)};
}

Spectrum spectrumOf(const Audio& a) {
    std::vector<double> power = powerSpectrum(a.mono);
    // At 44100 Hz a bin is about 10.8 Hz wide, so bin 18 (193.8 Hz) is the last below 200. Energy
    // between the bands counts only in the total, so the shares need not add up to 1.
    double hzPerBin = double(a.rate) / kFftSize;
    double total = 0, weighted = 0, low = 0, band = 0, high = 0;
    for (size_t k = 1; k < power.size(); ++k) {  // the DC bin is no sound
        double hz = double(k) * hzPerBin, p = power[k];
        total += p;
        weighted += hz * p;
        if (hz < 200) low += p;
        if (hz >= 300 && hz <= 5000) band += p;
        if (hz > 12000) high += p;
    }
    if (total <= 0) return {};
    return {weighted / total, low / total, band / total, high / total};
}

Join joinOf(const Audio& a, double stretch, double span, double quietDb) {
    const std::vector<float>& s = a.mono;
    // Capped at half the sound so that the two stretches never overlap.
    size_t n = std::min(size_t(std::lround(stretch * a.rate)), s.size() / 2);
    Join join;
    double first = rmsOf(s, 0, n), last = rmsOf(s, s.size() - n, s.size());
    join.stepDb = toDb(last) - toDb(first);

    // The end followed by the start, as the player hears it come round.
    size_t m = std::min(size_t(std::lround(span * a.rate)), s.size() / 2);
    std::vector<float> around(s.end() - long(m), s.end());
    around.insert(around.end(), s.begin(), s.begin() + long(m));
    // A quietDb of 30 gives a factor of about 0.032. For pure silence the threshold is 0, no
    // window falls below it and the gap stays 0.
    double quiet = rmsOf(s, 0, s.size()) * std::pow(10.0, -quietDb / 20);
    size_t window = size_t(a.rate / 50), run = 0, longest = 0;
    for (size_t at = 0; at + window <= around.size(); at += window) {
        run = rmsOf(around, at, at + window) < quiet ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    join.gapSeconds = double(longest * window) / a.rate;
    return join;
}

}  // namespace measure
