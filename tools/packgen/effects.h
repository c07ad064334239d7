// The game's sound effects, each made to fit its name and its use: pops and dings for buttons,
// animal calls, splats, gulps, crunches, whooshes, a saucer's beam, and rain and a simmering pot
// that loop. Mono at dsp::kRate; every effect peaks below -1 dBFS and all are about as loud.
#pragma once

#include <string>
#include <vector>

namespace packgen {

struct EffectInfo {
    bool known = false;  // false: no recipe of its own; the generator uses the generic tone
    bool loops = false;  // the game plays it looped: its end leads into its start without a step
};

EffectInfo effectInfo(const std::string& name);

// `seconds` long; empty when the name has no recipe.
std::vector<float> makeEffect(const std::string& name, double seconds);

// How loud every effect is brought to (the loudest 50 ms, as RMS) and the peak none may pass.
constexpr double kEffectLoudnessDb = -15;
constexpr double kEffectPeakDb = -2;  // a decibel of room for the Vorbis coder's overshoot

}  // namespace packgen
