// The menu icon painted at the sizes a desktop asks for.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>

#include "content/icon/app_icon.hpp"

namespace {

struct Pixel {
    int r, g, b, a;
};

Pixel at(const std::vector<uint8_t>& rgba, int size, float fx, float fy) {
    const int x = static_cast<int>(fx * static_cast<float>(size)), y = static_cast<int>(fy * static_cast<float>(size));
    const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(size) + static_cast<size_t>(x)) * 4;
    return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
}

class AppIcon : public testing::TestWithParam<int> {};

TEST_P(AppIcon, ShowsTheMagnifierOnItsBadgeWithSmoothEdges) {
    const int size = GetParam();
    const std::vector<uint8_t> icon = content::paint_app_icon(size);
    ASSERT_EQ(icon.size(), static_cast<size_t>(size) * static_cast<size_t>(size) * 4);

    // The corners are outside the rounded badge, its middle edge inside.
    for (auto [x, y] : {std::pair{0.0f, 0.0f}, {0.99f, 0.0f}, {0.0f, 0.99f}, {0.99f, 0.99f}})
        EXPECT_EQ(at(icon, size, x, y).a, 0) << size << " px, corner " << x << "," << y;
    const Pixel badge = at(icon, size, 0.88f, 0.2f);
    EXPECT_EQ(badge.a, 255);
    EXPECT_GT(badge.b, badge.r) << "the badge is dark blue";

    // The lens is blue (its glass and the fingerprint's lines both), its rim grey, the handle
    // brown towards the lower right.
    const Pixel lens = at(icon, size, 0.42f, 0.27f);
    EXPECT_EQ(lens.a, 255);
    EXPECT_GT(lens.b, 120);
    EXPECT_GT(lens.b, lens.r + 40);
    const Pixel rim = at(icon, size, 0.42f, 0.42f - 0.285f);
    EXPECT_GT(rim.r, 150);
    EXPECT_LT(std::abs(rim.b - rim.r), 30);
    const Pixel handle = at(icon, size, 0.80f, 0.80f);
    EXPECT_GT(handle.r, handle.b + 40) << "the handle is brown";

    // Smoothed: the badge's rounded corners have partly covered pixels.
    int partial = 0;
    for (size_t i = 3; i < icon.size(); i += 4) partial += icon[i] > 0 && icon[i] < 255;
    EXPECT_GT(partial, size / 2);
}

INSTANTIATE_TEST_SUITE_P(MenuSizes, AppIcon, testing::Values(16, 24, 48, 128, 512));

TEST(AppIcon, NoSizeGivesNoPicture) {
    EXPECT_TRUE(content::paint_app_icon(0).empty());
    EXPECT_TRUE(content::paint_app_icon(-16).empty());
}

}  // namespace
