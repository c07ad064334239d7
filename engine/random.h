// The one shared random generator of the game. Game rules draw only from it, so a seed fixes a
// whole run. (Particle emitters use a stream of their own and never disturb it.)
#pragma once

#include <cstdint>
#include <random>

namespace eng {

class Random {
  public:
    static Random& instance();
    void seed(uint64_t s);
    uint64_t currentSeed() const { return seed_; }
    // Uniform integer in [lo, hi], both inclusive (lo <= hi).
    int intIn(int lo, int hi);
    // Uniform real in [0, 1).
    float real01();
    // Uniform real in [lo, hi).
    float realIn(float lo, float hi) { return lo + (hi - lo) * real01(); }

  private:
    std::mt19937_64 gen_{1};
    uint64_t seed_ = 1;
};

inline Random& rng() {
    return Random::instance();
}

}  // namespace eng
