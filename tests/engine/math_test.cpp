/*
 * Checks the engine's rotations, matrices and fast float-period remainder through identities and
 * library results. The geometry tests send a point or direction through a conversion and compare
 * where it lands within a tolerance, while the remainder test demands equal bits to std::fmod.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "engine/math.hpp"

using namespace engine;

// Compares turned vectors, not angles, because different Euler triples can describe one rotation:
// a yaw of 270 may come back as -90 and still be right.
TEST(Math, EulerRoundTripsThroughQuaternion) {
    const Vec3 cases[] = {{0, 0, 0}, {0, 90, 0}, {30, 45, 60}, {0, 270, 0}, {10, 200, 350}, {80, 10, 5}};
    for (Vec3 e : cases) {
        Quat q = Quat::from_euler(e);
        Vec3 back = q.to_euler();
        Quat q2 = Quat::from_euler(back);
        Vec3 probe{0.3f, -0.2f, 0.9f};
        EXPECT_TRUE(near(q.rotate(probe), q2.rotate(probe), 1e-4f)) << e.x << "," << e.y << "," << e.z;
    }
}

TEST(Math, YawOf90TurnsForwardToRight) {
    EXPECT_TRUE(near(Quat::from_euler({0, 90, 0}).rotate(Vec3::forward()), Vec3::right()));
    // Positive pitch tips forward downwards.
    EXPECT_TRUE(near(Quat::from_euler({90, 0, 0}).rotate(Vec3::forward()), Vec3{0, -1, 0}));
}

TEST(Math, InverseUndoesTrs) {
    Mat4 m = Mat4::trs({1, -2, 3}, Quat::from_euler({10, 20, 30}), {2, 3, 0.5f});
    Vec3 p{0.5f, 7, -1};
    EXPECT_TRUE(near(m.inverse().transform_point(m.transform_point(p)), p, 1e-4f));
}

TEST(Math, LookRotationPointsForwardAtTarget) {
    Vec3 dir = Vec3{1, 2, -3}.normalized();
    EXPECT_TRUE(near(Quat::look_rotation(dir).rotate(Vec3::forward()), dir, 1e-5f));
    // Looking straight down still gives a usable rotation.
    EXPECT_TRUE(near(Quat::look_rotation({0, -1, 0}).rotate(Vec3::forward()), Vec3{0, -1, 0}, 1e-5f));
}

// The same bits as std::fmod: clip times summed from frames, random times,
// times a hair either side of whole periods, and the cases it leaves to the library.
TEST(Math, FmodByFloatGivesTheLibrarysBits) {
    std::mt19937_64 random(7);
    std::uniform_real_distribution<float> lengths(0.01f, 12.0f);
    std::uniform_real_distribution<double> times(0.0, 5e5);
    // Float literals widened to double, so each period is exactly a float.
    std::vector<double> periods = {0.4f, 2.0f, 1.0f / 3.0f, 0.1f, 2.5f, 1e-3f, 7.0f};
    for (int i = 0; i < 200; ++i) periods.push_back(lengths(random));
    auto check = [](double x, double period) {
        const double expected = std::fmod(x, period), got = engine::fmod_by_float(x, period);
        // Comparing bytes tells -0.0 from 0.0, which == would not.
        ASSERT_EQ(std::memcmp(&expected, &got, sizeof got), 0) << std::hexfloat << x << " by " << period;
    };
    for (double period : periods) {
        double t = 0;
        for (int frame = 0; frame < 2000; ++frame) {
            t += 1.0 / 60.0;
            check(t, period);
        }
        for (int i = 0; i < 500; ++i) check(times(random), period);
        for (double n : {1.0, 2.0, 3.0, 1e3, 123457.0, 3e8}) {
            // Exact in double: a float period has 24 significant bits and 3e8 needs 21, so 45 fit
            // in 53. The remainder is therefore zero here, nearly a full period one step below,
            // and tiny one step above.
            const double whole = n * period;
            check(whole, period);
            check(std::nextafter(whole, 0.0), period);
            check(std::nextafter(whole, 1e300), period);
        }
    }
    const double nan = std::numeric_limits<double>::quiet_NaN(),
                 inf = std::numeric_limits<double>::infinity();
    for (double x : {0.0, -0.0, -1.5, 1e300, inf, nan})
        for (double period : {0.4, 0.1 /* not a float */, 0.0, -2.0, inf, nan}) {
            const double expected = std::fmod(x, period), got = engine::fmod_by_float(x, period);
            // Any NaN matches any other, since sign and payload may differ.
            EXPECT_TRUE(std::memcmp(&expected, &got, sizeof got) == 0 ||
                        (std::isnan(expected) && std::isnan(got)))
                << x << " by " << period;
        }
}
