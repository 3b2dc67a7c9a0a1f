/*
 * Checks a seeded generator: the bounds of its integer and float ranges, an even spread, and
 * sequences that repeat for the same seed.
 */
#include <gtest/gtest.h>

#include <map>

#include "engine/random.hpp"

TEST(Random, IntegerRangeExcludesUpperEndAndCoversEveryValue) {
    engine::Random r(42);
    std::map<int, int> seen;
    for (int i = 0; i < 60000; ++i) ++seen[r.range(200, 250)];
    EXPECT_EQ(seen.size(), 50u);
    EXPECT_EQ(seen.begin()->first, 200);
    EXPECT_EQ(seen.rbegin()->first, 249);
    // 60000 draws over 50 values average 1200 each with a standard deviation of about 34, so 200
    // leaves ample room.
    for (auto& [v, n] : seen) EXPECT_NEAR(n, 1200, 200) << v;
}

TEST(Random, EmptyOrInvertedRangeGivesTheLowerBound) {
    engine::Random r(1);
    EXPECT_EQ(r.range(5, 5), 5);
    EXPECT_EQ(r.range(5, 2), 5);
    // The range holds one value, at the very bottom of the type.
    EXPECT_EQ(r.range(INT32_MIN, INT32_MIN + 1), INT32_MIN);
}

TEST(Random, FloatRangeStaysInsideInclusiveBounds) {
    engine::Random r(3);
    // Each starts at the opposite bound, so draws can only pull them apart.
    float lo = 1, hi = 0;
    for (int i = 0; i < 100000; ++i) {
        float v = r.range(0.0f, 1.0f);
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    EXPECT_LT(lo, 0.001f);
    EXPECT_GT(hi, 0.999f);
}

TEST(Random, SameSeedSameSequenceAndReseedRestarts) {
    engine::Random a(99), b(99), c(100);
    std::vector<int> sa, sb, sc;
    for (int i = 0; i < 20; ++i) {
        sa.push_back(a.range(0, 1000));
        sb.push_back(b.range(0, 1000));
        sc.push_back(c.range(0, 1000));
    }
    EXPECT_EQ(sa, sb);
    EXPECT_NE(sa, sc);
    // `a` is already 20 draws in, so matching sa[0] shows a true restart.
    a.reseed(99);
    EXPECT_EQ(a.range(0, 1000), sa[0]);
}
