#include <gtest/gtest.h>

#include "engine/math.hpp"

using namespace engine;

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
