// The shared generator: inclusive integer ranges, [0, 1) reals, and the same numbers for a seed on
// every platform.
#include "engine/random.h"

#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <vector>

using eng::rng;

// Pinned outputs: a change here changes every seeded game, test script and replay.
TEST(RandomTest, SeedGivesTheSameNumbersEverywhere) {
    rng().seed(2024);
    std::vector<int> ints;
    for (int i = 0; i < 8; ++i) ints.push_back(rng().intIn(-1280, 2560));
    rng().seed(2024);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(rng().intIn(-1280, 2560), ints[i]);
    EXPECT_EQ(rng().currentSeed(), 2024u);

    rng().seed(7);
    const std::vector<int> expected = {rng().intIn(0, 100), rng().intIn(0, 100), rng().intIn(0, 100)};
    EXPECT_EQ(expected, (std::vector<int>{55, 3, 100}));
    rng().seed(7);
    rng().intIn(0, 100);
    EXPECT_FLOAT_EQ(rng().real01(), 0.94930118f);
}

TEST(RandomTest, IntegerRangesAreInclusiveAndEven) {
    struct Case {
        int lo, hi;
    };
    const Case cases[] = {{0, 1}, {0, 6}, {-100, 100}, {3, 5}, {5, 5}, {INT_MIN, INT_MAX}, {-1270, 2550}};
    rng().seed(1);
    for (const Case& c : cases) {
        std::set<int> seen;
        for (int i = 0; i < 2000; ++i) {
            const int v = rng().intIn(c.lo, c.hi);
            ASSERT_GE(v, c.lo);
            ASSERT_LE(v, c.hi);
            seen.insert(v);
        }
        if (int64_t(c.hi) - c.lo < 10) {
            EXPECT_EQ(seen.size(), size_t(c.hi - c.lo + 1)) << c.lo << ".." << c.hi;
        }
    }
    // Reversed bounds are taken the right way round.
    for (int i = 0; i < 100; ++i) {
        const int v = rng().intIn(9, 4);
        ASSERT_GE(v, 4);
        ASSERT_LE(v, 9);
    }
    // Three values drawn 60,000 times: each within 3% of a third.
    int counts[3] = {0, 0, 0};
    for (int i = 0; i < 60000; ++i) ++counts[rng().intIn(0, 2)];
    for (int c : counts) EXPECT_NEAR(c, 20000, 600);
}

TEST(RandomTest, RealsAreInTheHalfOpenUnitRange) {
    rng().seed(99);
    float lo = 1, hi = 0;
    for (int i = 0; i < 100000; ++i) {
        const float u = rng().real01();
        ASSERT_GE(u, 0.0f);
        ASSERT_LT(u, 1.0f);
        lo = std::min(lo, u);
        hi = std::max(hi, u);
        const float r = rng().realIn(0.5f, 3.0f);
        ASSERT_GE(r, 0.5f);
        ASSERT_LT(r, 3.0f);
    }
    EXPECT_LT(lo, 0.001f);
    EXPECT_GT(hi, 0.999f);
}
