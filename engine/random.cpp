// Integers are mapped from the generator's 64-bit output by our own code rather than by
// std::uniform_int_distribution, whose algorithm differs between standard libraries: a seed
// must give the same game on every platform.
#include "engine/random.h"

#include <limits>
#include <utility>

namespace eng {

Random& Random::instance() {
    static Random r;
    return r;
}

void Random::seed(uint64_t s) {
    seed_ = s;
    gen_.seed(s);
}

int Random::intIn(int lo, int hi) {
    if (lo > hi) std::swap(lo, hi);
    const uint64_t range = static_cast<uint64_t>(static_cast<int64_t>(hi) - static_cast<int64_t>(lo)) + 1;
    // Reject the lowest (2^64 mod range) outputs so that every value of the range is equally likely.
    const uint64_t excess = (std::numeric_limits<uint64_t>::max() % range + 1) % range;
    uint64_t x = gen_();
    while (x < excess) x = gen_();
    return static_cast<int>(static_cast<int64_t>(lo) + static_cast<int64_t>(x % range));
}

// The top 24 bits, scaled: exactly representable in a float and always below 1.
float Random::real01() {
    return static_cast<float>(gen_() >> 40) * (1.0f / 16777216.0f);
}

}  // namespace eng
