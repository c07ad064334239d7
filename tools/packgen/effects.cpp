#include "effects.h"

#include <utility>

#include "dsp.h"
#include "hash.h"

namespace packgen {
namespace {

using namespace dsp;

double seconds(const Samples& out) {
    return double(out.size()) / kRate;
}

auto steady(double hz) {
    return [hz](double) { return hz; };
}

auto sweep(double from, double to, double length) {
    return [=](double t) { return glide(from, to, t, length); };
}

auto struck(double attack, double decay) {
    return [=](double t) { return strike(t, attack, decay); };
}

// ---- building blocks shared by several effects ----

// A water drop or bubble: a sine whose pitch jumps up as the bubble closes.
void bubble(Samples& out, double start, double hz, double rise, double length, double level) {
    tone(out, start, length, sweep(hz, hz * rise, length), struck(0.002, length / 3), {1, 0.1}, level);
}

// Many tiny grains of noise in a band: crunching, crackling snow, footsteps.
// The grains' sharp edges would hiss up to the top of hearing; a gentle low-pass keeps them a
// crunch a small child's ears like.
void grains(Samples& out, Random& random, double start, double length, int count, double hz, double q,
            double level) {
    Samples crackle(out.size(), 0.f);
    for (int g = 0; g < count; ++g) {
        double at = start + random.between(0, length);
        double life = random.between(0.002, 0.007);
        noiseBand(crackle, random, at, life * 5, hz * random.between(0.7, 1.4), hz, q, struck(0.001, life),
                  level * random.between(0.4, 1));
    }
    Biquad soften;
    soften.lowPass(std::min(3 * hz, 7000.0));
    for (size_t i = 0; i < out.size(); ++i) out[i] += float(soften(crackle[i]));
}

// A soft low knock: a drum-like sine falling in pitch, with a puff of low noise.
void thud(Samples& out, Random& random, double start, double hz, double level) {
    tone(out, start, 0.25, sweep(hz * 1.6, hz, 0.08), struck(0.002, 0.06), {1, 0.2}, level);
    noiseBand(out, random, start, 0.08, 400, 200, 1, struck(0.001, 0.02), level * 0.8);
}

// A wet splat: noise whose brightness falls quickly, a thud and a few droplets after it.
void splat(Samples& out, Random& random, double body, double size) {
    noiseBand(out, random, 0, 0.3 * size, 3500, 400, 0.8, struck(0.003, 0.06 * size), 1.0);
    thud(out, random, 0, body, 0.7);
    for (int d = 0; d < 5; ++d)
        bubble(out, random.between(0.04, 0.2 * size), random.between(700, 1400), 1.8, 0.03, 0.25);
    keepAbove(out, 300);
    keepBelow(out, 7000);
}

// A swallow: a low voiced "glug" falling in pitch, then a small bubble as it goes down.
void gulp(Samples& out, Random& random, double start, double hz, double level) {
    auto shape = [](double t) { return swell(t, 0.16, 0.015, 0.06); };
    voice(out, random, start, 0.16, sweep(hz, hz * 0.7, 0.16), shape, {380, 900, 2200}, {260, 700, 2000}, 0.1,
          level);
    bubble(out, start + 0.13, hz * 2.5, 2.2, 0.05, level * 0.5);
}

// ---- the recipes, in the order of resources/sounds.tsv ----

void pop(Samples& out, Random& random) {  // a button press
    tone(out, 0, 0.1, sweep(380, 1150, 0.025), struck(0.001, 0.03), {1, 0.15}, 1.0);
    noiseBand(out, random, 0, 0.01, 3000, 3000, 1, struck(0.0003, 0.002), 0.3);
}

void fanfareChime(Samples& out, Random&) {  // the level-complete panel: bells rising, then together
    const double notes[] = {1046.5, 1318.5, 1568.0, 2093.0};
    for (int i = 0; i < 4; ++i) bell(out, 0.09 * i, notes[i], 0.5, i == 3 ? 0.8 : 0.6);
}

void ding(Samples& out, Random&) {
    bell(out, 0, 1318.5, 0.32, 1.0);
}

void purr(Samples& out, Random& random) {
    // Two breaths, out and in, each a throaty rumble pulsing about 25 times a second. The pulsing
    // is the purr; its noise lies in the low middle, where small speakers still carry it.
    struct Breath {
        double start, length, rate, level;
    } breaths[] = {{0.02, 0.55, 26, 1.0}, {0.62, 0.5, 23, 0.7}};
    for (const Breath& b : breaths) {
        Biquad low, high;
        low.lowPass(1100, 0.9);
        high.highPass(280);
        for (int i = 0; i < frames(b.length); ++i) {
            double t = double(i) / kRate;
            double pulse = std::pow(0.5 + 0.5 * std::sin(kTwoPi * b.rate * t), 3);
            double body = high(low(random.noise())) * 2.5;
            add(out, frames(b.start) + i, b.level * swell(t, b.length, 0.08, 0.12) * pulse * body);
        }
    }
}

void meow(Samples& out, Random& random) {
    double length = std::min(0.62, seconds(out));
    auto pitch = [length](double t) {
        double u = t / length;  // up to the "ow" and down again
        return 560 + 260 * std::sin(kPi * std::min(1.0, u * 1.3)) - 120 * u + 12 * std::sin(kTwoPi * 6 * t);
    };
    voice(
        out, random, 0, length, pitch, [length](double t) { return swell(t, length, 0.04, 0.2); },
        {420, 2100, 3000}, {780, 1150, 2700}, 0.05, 1.0);
}

void bleat(Samples& out, Random& random) {
    double length = std::min(0.72, seconds(out));
    // The sheep's quaver: pitch and loudness shake about eight times a second.
    auto pitch = [length](double t) {
        return glide(330, 290, t, length) * (1 + 0.035 * std::sin(kTwoPi * 8 * t));
    };
    auto shape = [length](double t) {
        return swell(t, length, 0.03, 0.2) * (0.7 + 0.3 * std::sin(kTwoPi * 8 * t));
    };
    voice(out, random, 0, length, pitch, shape, {500, 1300, 2500}, {760, 1650, 2650}, 0.2, 1.0);
}

void tick(Samples& out, Random& random) {  // a tiny bright "chik" when a point pops up
    bell(out, 0, 2637, 0.05, 0.8);
    noiseBand(out, random, 0, 0.02, 6000, 6000, 1.5, struck(0.0003, 0.004), 0.5);
}

void bonk(Samples& out, Random& random) {  // the ram's head on the saucer's rim
    thud(out, random, 0, 70, 1.0);
    auto wobble = [](double t) { return 430 * (1 + 0.03 * std::sin(kTwoPi * 17 * t) * std::exp(-t / 0.2)); };
    tone(out, 0.005, 0.5, wobble, struck(0.001, 0.13), {1, 0, 0, 0.3}, 0.5);
    tone(out, 0.005, 0.3, steady(430 * 2.71), struck(0.001, 0.05), {1}, 0.2);
    keepAbove(out, 250);
}

// Rising without end: octave-spaced partials that all climb, fading in at the bottom and out at the
// top, so the beam seems to lift forever and the loop joins where the climb repeats.
void beam(Samples& out, Random&) {
    constexpr int kOctaves = 6;
    constexpr double kLow = 110, kClimb = 1.0;  // one octave a second
    double phase[kOctaves] = {};
    for (size_t i = 0; i < out.size(); ++i) {
        double t = double(i) / kRate;
        double v = 0;
        for (int k = 0; k < kOctaves; ++k) {
            double place = std::fmod(k + t / kClimb, double(kOctaves));  // 0..6 octaves above kLow
            double f = kLow * std::pow(2.0, place);
            phase[k] += kTwoPi * f / kRate;
            double centre = (place - kOctaves / 2.0) / 1.3;
            v += std::exp(-centre * centre) * std::sin(phase[k]);
        }
        out[i] += float(v * (0.8 + 0.2 * std::sin(kTwoPi * 12 * t)));
    }
}

// A hovering saucer: a warbling tone over a hum. Its pitch and warble make whole cycles in the
// clip's length, so it loops without any join.
void hover(Samples& out, Random&) {
    double length = seconds(out);
    double base = std::round(330 * length) / length, hum = std::round(110 * length) / length;
    double warble = std::round(5 * length) / length, drift = 1 / length;
    double phase = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        double t = double(i) / kRate;
        double f = base * (1 + 0.03 * std::sin(kTwoPi * warble * t) + 0.06 * std::sin(kTwoPi * drift * t));
        phase += kTwoPi * f / kRate;
        double v = std::sin(phase) + 0.25 * std::sin(2 * phase) + 0.5 * std::sin(kTwoPi * hum * t);
        out[i] += float(v);
    }
}

void crunch(Samples& out, Random& random, int bites, double bright) {
    double gap = seconds(out) / (bites + 0.5);
    for (int b = 0; b < bites; ++b) {
        double at = 0.01 + b * gap;
        grains(out, random, at, 0.09, 45, bright, 1.2, 1.0);
        thud(out, random, at, 160, 0.35);
    }
    keepAbove(out, 300);
}
void bite(Samples& out, Random& random) {
    crunch(out, random, 2, 3200);
}
void munch(Samples& out, Random& random) {
    crunch(out, random, 2, 2200);
}
void smallSplat(Samples& out, Random& random) {
    splat(out, random, 90, 1.0);
}
void bigSplat(Samples& out, Random& random) {
    splat(out, random, 60, 1.5);
}

void slingshot(Samples& out, Random& random) {  // the rubber's twang and the melon's whoosh
    auto twang = [](double t) { return glide(340, 220, t, 0.3) * (1 + 0.02 * std::sin(kTwoPi * 30 * t)); };
    tone(out, 0, 0.4, twang, struck(0.002, 0.09), {1, 0.5, 0.25}, 0.8);
    noiseBand(
        out, random, 0.02, 0.4, 500, 2600, 2.5, [](double t) { return swell(t, 0.4, 0.12, 0.2); }, 1.2);
    keepAbove(out, 250);
}

void hippoGulp(Samples& out, Random& random) {
    gulp(out, random, 0, 140, 1.0);
    gulp(out, random, 0.2, 120, 0.8);
}

// Little feet pattering in pairs, and one squeak: the mouse running through the maze.
void scurry(Samples& out, Random& random) {
    double length = seconds(out);
    for (double at = 0.02; at < length; at += 0.15) {
        noiseBand(out, random, at, 0.03, 2800, 2400, 2, struck(0.0005, 0.006), 0.45);
        noiseBand(out, random, at + 0.06, 0.03, 2500, 2200, 2, struck(0.0005, 0.005), 0.3);
    }
    auto squeak = [](double t) {
        return (2700 + 700 * std::sin(kPi * std::min(1.0, t / 0.12))) *
               (1 + 0.02 * std::sin(kTwoPi * 40 * t));
    };
    // One squeak in each half, so the loop is as busy when it ends as when it starts.
    for (double at : {0.3, 0.3 + length / 2})
        tone(
            out, at, 0.14, squeak, [](double t) { return swell(t, 0.14, 0.01, 0.05); }, {1, 0.1}, 0.6);
}

void cheese(Samples& out, Random&) {  // found one: two bells up a fifth
    bell(out, 0, 784, 0.35, 0.8);
    bell(out, 0.11, 1175, 0.45, 0.9);
}

// Counting points: a blip every tenth of a second, two pitches taking turns; the clip holds whole
// blips only, so it loops exactly.
void countBlips(Samples& out, Random&) {
    double length = seconds(out);
    int blips = std::max(1, int(std::lround(length / 0.1)));
    for (int b = 0; b < blips; ++b)
        tone(
            out, b * length / blips, 0.05, steady(b % 2 ? 2093 : 1760),
            [](double t) { return swell(t, 0.05, 0.002, 0.035); }, {1, 0.2}, 0.8);
}

void bark(Samples& out, Random& random) {
    for (double at : {0.0, 0.27}) {
        auto pitch = [](double t) {
            return glide(480, 290, t, 0.14) * (1 + 0.03 * std::sin(kTwoPi * 55 * t));
        };
        auto shape = [](double t) { return strike(t, 0.008, 0.07); };
        voice(out, random, at, 0.22, pitch, shape, {800, 1500, 2600}, {520, 1050, 2400}, 0.35,
              at > 0 ? 0.8 : 1.0);
    }
}

void hareThump(Samples& out, Random& random) {  // a hind foot on the ground, twice
    thud(out, random, 0, 300, 1.0);
    thud(out, random, 0.17, 270, 0.7);
    keepAbove(out, 300);
}

// Gentle rain: a soft hiss with drops landing at random, near and far.
void rain(Samples& out, Random& random) {
    Biquad low, high;
    low.lowPass(2800);
    high.highPass(500);
    for (float& s : out) s += float(0.15 * high(low(random.noise())));
    double length = seconds(out);
    for (int d = 0; d < int(45 * length); ++d)
        bubble(out, random.between(0, length), random.between(1800, 4200), 1.6, random.between(0.006, 0.014),
               random.between(0.05, 0.25));
}

void uhOh(Samples& out, Random&) {  // a soft two-note "no", falling a third
    for (auto [at, hz] : {std::pair{0.0, 659.3}, std::pair{0.17, 523.3}})
        tone(out, at, 0.3, steady(hz), struck(0.004, 0.09), {1, 0, 0, 0.35}, 0.9);
}

void flipper(Samples& out, Random& random) {  // a snappy plastic click
    noiseBand(out, random, 0, 0.02, 4500, 4500, 1.2, struck(0.0003, 0.003), 1.0);
    tone(out, 0, 0.06, sweep(840, 400, 0.03), struck(0.001, 0.015), {1}, 0.8);
}

void splash(Samples& out, Random& random) {  // the cat meets the water: a plop, then spray
    bubble(out, 0, 260, 3.5, 0.06, 1.0);
    noiseBand(out, random, 0.02, 0.45, 1800, 900, 1.0, struck(0.01, 0.12), 0.9);
    for (int d = 0; d < 8; ++d)
        bubble(out, random.between(0.08, 0.4), random.between(900, 2200), 1.7, 0.025, 0.3);
}

void zap(Samples& out, Random& random) {  // a fizzing electric buzz that drops as it fades
    Biquad band;
    double phase = 0;
    double length = std::min(0.45, seconds(out));
    for (int i = 0; i < frames(length); ++i) {
        double t = double(i) / kRate;
        phase += kTwoPi * glide(95, 70, t, length) * (1 + 0.05 * random.noise()) / kRate;
        double saw = 2 * (phase / kTwoPi - std::floor(phase / kTwoPi)) - 1;
        double crackle = random.unit() < 0.02 ? random.noise() * 3 : 0;
        if (i % 32 == 0) band.bandPass(glide(3000, 900, t, length), 0.8);
        add(out, i, swell(t, length, 0.005, 0.15) * (0.6 * saw + band(crackle + 0.3 * random.noise())));
    }
    // The buzz is heard through its harmonics; its low hum and its top fizz go.
    keepAbove(out, 300);
    keepBelow(out, 5000);
}

void catGulp(Samples& out, Random& random) {
    gulp(out, random, 0, 210, 1.0);
}

void woodblock(Samples& out, Random& random) {  // "klok"
    tone(out, 0, 0.12, steady(880), struck(0.0005, 0.03), {1}, 1.0);
    tone(out, 0, 0.08, steady(880 * 2.74), struck(0.0005, 0.012), {1}, 0.4);
    noiseBand(out, random, 0, 0.01, 2000, 2000, 2, struck(0.0002, 0.002), 0.4);
}

void boopPop(Samples& out, Random&) {  // "oop": a candy drops in, with a bright little pop on top
    tone(
        out, 0, 0.16, sweep(300, 780, 0.1), [](double t) { return swell(t, 0.16, 0.005, 0.08); }, {1, 0.2},
        1.0);
    bell(out, 0.1, 1568, 0.12, 0.35);
}

void boing(Samples& out, Random&) {  // a spring: pitch rising with a wobble that settles
    double length = std::min(0.42, seconds(out));
    auto pitch = [length](double t) {
        return glide(340, 840, t, length) * (1 + 0.12 * std::exp(-t / 0.12) * std::sin(kTwoPi * 15 * t));
    };
    tone(
        out, 0, length, pitch, [length](double t) { return swell(t, length, 0.004, 0.2); }, {1, 0.3, 0.1},
        1.0);
}

void snowPuff(Samples& out, Random& random) {
    grains(out, random, 0, 0.12, 50, 1300, 0.9, 1.0);
    noiseBand(out, random, 0, 0.15, 900, 500, 0.7, struck(0.003, 0.04), 0.6);
}

void whoosh(Samples& out, Random& random) {  // the bun flies away: air rushing past, rising
    double length = seconds(out);
    noiseBand(
        out, random, 0, length, 300, 3200, 2.0,
        [length](double t) { return swell(t, length, 0.4 * length, 0.45 * length); }, 1.2);
    tone(
        out, 0, length, sweep(500, 1500, length),
        [length](double t) { return 0.15 * swell(t, length, 0.5 * length, 0.3 * length); }, {1}, 1.0);
}

// A pot simmering: a low rumble with bubbles rising to the top and bursting.
void simmer(Samples& out, Random& random) {
    Biquad low;
    low.lowPass(180, 0.8);
    for (float& s : out) s += float(0.35 * low(random.noise()));
    double length = seconds(out);
    for (int b = 0; b < int(16 * length); ++b)
        bubble(out, random.between(0, length), random.between(250, 700), random.between(1.5, 2.2),
               random.between(0.02, 0.045), random.between(0.15, 0.45));
}

void plop(Samples& out, Random& random, double hz) {  // a vegetable drops into the soup
    bubble(out, 0, hz, 2.8, 0.07, 1.0);
    noiseBand(out, random, 0.01, 0.2, 1400, 700, 1.2, struck(0.005, 0.05), 0.35);
}
void plopHigh(Samples& out, Random& random) {
    plop(out, random, 480);
}
void plopLow(Samples& out, Random& random) {
    plop(out, random, 360);
}

void tongueGulp(Samples& out, Random& random) {  // the chameleon's tongue zips out and back
    noiseBand(
        out, random, 0, 0.09, 3200, 900, 3, [](double t) { return swell(t, 0.09, 0.01, 0.04); }, 1.0);
    gulp(out, random, 0.1, 230, 0.8);
}

void brightChime(Samples& out, Random&) {  // a clean jump over the rope: three quick bells
    const double notes[] = {1568.0, 1975.5, 2349.3};
    for (int i = 0; i < 3; ++i) bell(out, 0.06 * i, notes[i], 0.35, 0.7);
}

void softBonk(Samples& out, Random& random) {  // tangled in the rope: a gentle falling "bonk"
    tone(out, 0, 0.3, sweep(420, 160, 0.2), struck(0.003, 0.08), {1, 0.3}, 1.0);
    thud(out, random, 0, 80, 0.5);
}

void squirt(Samples& out, Random& random) {  // soft ice cream pressed out of the nozzle
    double length = std::min(0.4, seconds(out));
    noiseBand(
        out, random, 0, length, 1400, 500, 2.2,
        [length](double t) { return swell(t, length, 0.03, 0.12) * (0.7 + 0.3 * std::sin(kTwoPi * 11 * t)); },
        1.2);
    tone(
        out, 0, length, sweep(380, 240, length),
        [length](double t) { return 0.4 * swell(t, length, 0.03, 0.1); }, {1, 0.5}, 1.0);
    keepAbove(out, 250);
}

void dollop(Samples& out, Random& random) {  // the scoop lands in the cup
    bubble(out, 0, 420, 2.0, 0.08, 1.0);
    thud(out, random, 0, 220, 0.5);
    keepAbove(out, 300);
}

// ---- the table: name, recipe, whether the game loops it, loudness against the others ----
enum class Loop {
    No,
    Periodic,   // the recipe makes whole cycles of everything in the clip's length
    Crossfade,  // made a little longer and its end faded into its start
};

struct Recipe {
    const char* name;
    void (*make)(Samples&, Random&);
    Loop loops;
    double trimDb;  // loops that play under the music sit a little lower
};

// clang-format off
constexpr Recipe kRecipes[] = {
    {"item1",         pop,          Loop::No,         0},
    {"hit2",          fanfareChime, Loop::No,         0},
    {"ding",          ding,         Loop::No,         0},
    {"catpurr",       purr,         Loop::No,         0},
    {"meow",          meow,         Loop::No,         0},
    {"sheep1",        bleat,        Loop::No,         0},
    {"chik2",         tick,         Loop::No,        -2},
    {"hit1",          bonk,         Loop::No,         0},
    {"ufoup",         beam,         Loop::Crossfade,  -5},
    {"ufo-floating",  hover,        Loop::Periodic,   -5},
    {"eat1",          bite,         Loop::No,         0},
    {"impactsplat03", smallSplat,   Loop::No,         0},
    {"catapult",      slingshot,    Loop::No,         0},
    {"impactsplat05", bigSplat,     Loop::No,         0},
    {"glup1",         hippoGulp,    Loop::No,         0},
    {"mouse1",        scurry,       Loop::Crossfade,  -4},
    {"cheese",        cheese,       Loop::No,         0},
    {"score_count",   countBlips,   Loop::Periodic,   -5},
    {"eda",           munch,        Loop::No,         0},
    {"DogBark3",      bark,         Loop::No,         0},
    {"zayac",         hareThump,    Loop::No,         0},
    {"rain_2",        rain,         Loop::Crossfade,  -6},
    {"wrong",         uhOh,         Loop::No,        -1},
    {"chik1",         flipper,      Loop::No,        -2},
    {"tonet1",        splash,       Loop::No,         0},
    {"elektr",        zap,          Loop::No,        -1},
    {"glot",          catGulp,      Loop::No,         0},
    {"klok",          woodblock,    Loop::No,         0},
    {"oop1",          boopPop,      Loop::No,         0},
    {"jump",          boing,        Loop::No,         0},
    {"sneg",          snowPuff,     Loop::No,         0},
    {"vilet",         whoosh,       Loop::No,         0},
    {"sup",           simmer,       Loop::Crossfade,  -6},
    {"bulk1",         plopHigh,     Loop::No,         0},
    {"bulk2",         plopLow,      Loop::No,         0},
    {"eda2",          tongueGulp,   Loop::No,         0},
    {"ding3",         brightChime,  Loop::No,         0},
    {"hit3",          softBonk,     Loop::No,         0},
    {"cremetube",     squirt,       Loop::No,         0},
    {"glot1",         dollop,       Loop::No,         0},
};
// clang-format on

constexpr double kLoopCrossfade = 0.25;

const Recipe* find(const std::string& name) {
    for (const Recipe& r : kRecipes)
        if (name == r.name) return &r;
    return nullptr;
}

}  // namespace

EffectInfo effectInfo(const std::string& name) {
    const Recipe* r = find(name);
    return r ? EffectInfo{true, r->loops != Loop::No} : EffectInfo{};
}

std::vector<float> makeEffect(const std::string& name, double length) {
    const Recipe* r = find(name);
    if (!r) return {};
    Random random(hashText(name));
    Samples out(size_t(frames(length + (r->loops == Loop::Crossfade ? kLoopCrossfade : 0))), 0.f);
    r->make(out, random);
    if (r->loops == Loop::Crossfade) {
        out = loopWithCrossfade(out, length);
    } else if (r->loops == Loop::Periodic) {
        out.resize(size_t(frames(length)));
    } else {
        out.resize(size_t(frames(length)));
        fadeEdges(out, 0.002, 0.01);
    }
    normalise(out, decibels(kEffectLoudnessDb + r->trimDb), decibels(kEffectPeakDb));
    return out;
}

}  // namespace packgen
