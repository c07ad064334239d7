// What small speakers and a child's ears make of a sound: its length, level, where its energy lies
// in the spectrum, and for a loop how its end meets its start. Works on mono samples; a stereo
// track is measured on the mean of its channels.
#pragma once

#include <string>
#include <vector>

namespace measure {

struct Audio {
    std::vector<float> mono;  // in [-1, 1]
    int rate = 44100;
};

// Decodes an Ogg Vorbis file; "" or an error message.
std::string decodeOgg(const std::string& path, Audio* out);

struct Spectrum {
    double centroidHz = 0;   // energy-weighted mean frequency
    double below200 = 0;     // shares of the energy, 0..1
    double speakerBand = 0;  // 300 Hz .. 5 kHz, what laptop and tablet speakers play well
    double above12k = 0;     // harshness
};

struct Level {
    double seconds = 0;
    double rmsDb = -120;
    double peakDb = -120;
};

struct Join {
    double stepDb = 0;      // last stretch's RMS against the first stretch's, in dB (signed)
    double gapSeconds = 0;  // the longest quiet run across the end-to-start join
};

Level levelOf(const Audio& a);
Spectrum spectrumOf(const Audio& a);

// `stretch`: how much of each end is compared (a second, or half a short loop). The gap is looked
// for in `span` seconds on each side of the join; quiet means more than `quietDb` below the whole
// sound's RMS, in windows of 20 ms.
Join joinOf(const Audio& a, double stretch, double span, double quietDb);

}  // namespace measure
