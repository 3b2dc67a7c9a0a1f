#include "platform/draw/texture_sampling.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <random>

using engine::Mat4;
using engine::Vec2;
using engine::Vec3;
using engine::Vec4;
using platform::SamplingRun;
using platform::SamplingView;

namespace {

constexpr float kWidth = 540, kHeight = 960;

// The engine's camera at the origin looking down +z, portrait like the window.
Mat4 camera() {
    return Mat4::perspective(60.0f, kWidth / kHeight, 0.3f, 100.0f);
}

// The texture coordinate the GPU interpolates at window pixel (x, y) of the triangle's plane: the
// point of the plane that projects there, found in clip space where attributes are linear.
std::optional<Vec2> texel_at(const Vec4 c[3], const Vec2 t[3], double x, double y) {
    const double nx = x / double{kWidth} * 2 - 1, ny = y / double{kHeight} * 2 - 1;
    // Σβ (c.x − nx c.w) = 0, Σβ (c.y − ny c.w) = 0, Σβ = 1.
    double m[3][4];
    for (int i = 0; i < 3; ++i) {
        m[0][i] = double{c[i].x} - nx * double{c[i].w};
        m[1][i] = double{c[i].y} - ny * double{c[i].w};
        m[2][i] = 1;
    }
    m[0][3] = m[1][3] = 0;
    m[2][3] = 1;
    for (int col = 0; col < 3; ++col) {
        int pivot = col;
        for (int r = col + 1; r < 3; ++r)
            if (std::abs(m[r][col]) > std::abs(m[pivot][col])) pivot = r;
        if (std::abs(m[pivot][col]) < 1e-12) return std::nullopt;
        std::swap(m[col], m[pivot]);
        for (int r = 0; r < 3; ++r) {
            if (r == col) continue;
            const double f = m[r][col] / m[col][col];
            for (int k = col; k < 4; ++k) m[r][k] -= f * m[col][k];
        }
    }
    double u = 0, v = 0;
    for (int i = 0; i < 3; ++i) {
        const double b = m[i][3] / m[i][i];
        u += b * double{t[i].x};
        v += b * double{t[i].y};
    }
    return Vec2{static_cast<float>(u), static_cast<float>(v)};
}

// How many texels a pixel steps over at a window point, by finite differences.
double step_at(const Vec4 c[3], const Vec2 t[3], double x, double y) {
    const double h = 0.01;
    const auto a = texel_at(c, t, x, y), ax = texel_at(c, t, x + h, y), ay = texel_at(c, t, x, y + h);
    if (!a || !ax || !ay) return 0;
    const double dx = double{std::hypot(ax->x - a->x, ax->y - a->y)} / h;
    const double dy = double{std::hypot(ay->x - a->x, ay->y - a->y)} / h;
    return std::max(dx, dy);
}

TEST(TextureSampling, TheBoundIsNeverBelowTheStepAtAnyPixelThatShows) {
    std::mt19937 random(7);
    std::uniform_real_distribution<float> spread(-6, 6), depth(-2, 30), texel(-200, 200), unit(0, 1);
    const Mat4 projection = camera();
    int checked = 0, crossing_the_eye = 0;
    for (int n = 0; n < 400; ++n) {
        Vec4 c[3];
        Vec2 t[3];
        for (int k = 0; k < 3; ++k) {
            c[k] = projection * Vec4{spread(random), spread(random), depth(random), 1};
            t[k] = {texel(random), texel(random)};
        }
        crossing_the_eye += (c[0].w < 0) + (c[1].w < 0) + (c[2].w < 0) > 0;
        const float bound = platform::max_texel_step(c, t, kWidth, kHeight, false);
        ASSERT_FALSE(std::isnan(bound));
        // Points of the triangle in clip space; those inside the view are pixels it draws.
        for (int s = 0; s < 200; ++s) {
            float b1 = unit(random), b2 = unit(random);
            if (b1 + b2 > 1) b1 = 1 - b1, b2 = 1 - b2;
            const float b0 = 1 - b1 - b2;
            const Vec4 p{b0 * c[0].x + b1 * c[1].x + b2 * c[2].x, b0 * c[0].y + b1 * c[1].y + b2 * c[2].y,
                         b0 * c[0].z + b1 * c[1].z + b2 * c[2].z, b0 * c[0].w + b1 * c[1].w + b2 * c[2].w};
            if (!(p.w > 0.05f && std::abs(p.x) < p.w && std::abs(p.y) < p.w && std::abs(p.z) < p.w)) continue;
            const double x = double{(p.x / p.w + 1) * 0.5f * kWidth}, y = double{(p.y / p.w + 1) * 0.5f * kHeight};
            const double actual = step_at(c, t, x, y);
            ASSERT_LE(actual, static_cast<double>(bound) * 1.001 + 1e-3)
                << "triangle " << n << " at pixel " << x << ", " << y;
            ++checked;
        }
    }
    EXPECT_GT(checked, 10000);
    EXPECT_GT(crossing_the_eye, 40) << "the cases include triangles reaching behind the eye";
}

// A square facing the camera at `distance`, `half` from its centre to each side, uvs 0..1.
struct Quad {
    engine::Mesh mesh{"quad"};
    Quad(float half, float distance) {
        mesh.positions = {{-half, -half, distance}, {-half, half, distance}, {half, half, distance},
                          {half, -half, distance}};
        mesh.uvs = {{0, 1}, {0, 0}, {1, 0}, {1, 1}};
        mesh.indices = {0, 1, 2, 0, 2, 3};  // clockwise on screen: front faces
    }
};

SamplingView view_of(Vec2 texels_per_uv, bool cull = false, Mat4 model = Mat4::identity()) {
    return {camera() * model, texels_per_uv, kWidth, kHeight, cull};
}

std::vector<SamplingRun> runs(const engine::Mesh& mesh, const SamplingView& view) {
    std::vector<SamplingRun> out;
    platform::split_by_sampling(mesh, {0, static_cast<uint32_t>(mesh.indices.size())}, view, out);
    return out;
}

TEST(TextureSampling, AMagnifiedQuadIsOneRunWithoutMipmapsAndAFarOneIsMipmapped) {
    struct Case {
        float distance, texels;
        bool mipmapped;
        const char* what;
    };
    const Case cases[] = {
        {3, 512, false, "512 texels across 550 pixels"},
        {3, 2048, true, "2048 texels across the same 550 pixels"},
        {60, 64, true, "64 texels on a few dozen pixels"},
    };
    for (const Case& c : cases) {
        Quad quad(1, c.distance);
        const auto out = runs(quad.mesh, view_of({c.texels, c.texels}));
        ASSERT_EQ(out.size(), 1u) << c.what;
        EXPECT_EQ(out[0].first_index, 0u);
        EXPECT_EQ(out[0].index_count, 6u);
        EXPECT_EQ(out[0].mipmapped, c.mipmapped) << c.what;
    }
}

// A floor below the eye running from beside the camera into the distance, in strips of two triangles.
engine::Mesh floor_strips(int strips, float length) {
    engine::Mesh m("floor");
    for (int i = 0; i <= strips; ++i) {
        const float z = length * static_cast<float>(i) / static_cast<float>(strips);
        m.positions.push_back({-3, -1, z});
        m.positions.push_back({3, -1, z});
        m.uvs.push_back({0, z});
        m.uvs.push_back({1, z});
    }
    for (uint32_t i = 0; i < static_cast<uint32_t>(strips); ++i) {
        const uint32_t a = 2 * i, b = a + 1, c = a + 2, d = a + 3;
        m.indices.insert(m.indices.end(), {a, c, d, a, d, b});
    }
    return m;
}

TEST(TextureSampling, ARecedingFloorIsFullSizeNearAndMipmappedFar) {
    const engine::Mesh floor = floor_strips(10, 50);
    const auto out = runs(floor, view_of({32, 32}));
    ASSERT_EQ(out.size(), 2u);
    EXPECT_FALSE(out[0].mipmapped);
    EXPECT_TRUE(out[1].mipmapped);
    EXPECT_EQ(out[0].first_index, 0u);
    EXPECT_EQ(out[1].first_index, out[0].index_count);
    EXPECT_EQ(out[0].index_count + out[1].index_count, floor.indices.size());
    EXPECT_GT(out[0].index_count, 0u);
}

TEST(TextureSampling, TrianglesThatDrawNothingJoinTheirNeighbours) {
    engine::Mesh m("pieces");
    // Three magnified triangles facing the camera; between them one facing away and one off to the side.
    const auto add = [&](Vec3 a, Vec3 b, Vec3 c) {
        const auto first = static_cast<uint32_t>(m.positions.size());
        m.positions.insert(m.positions.end(), {a, b, c});
        m.uvs.insert(m.uvs.end(), {{0, 0}, {0, 1}, {1, 1}});
        m.indices.insert(m.indices.end(), {first, first + 1, first + 2});
    };
    add({-1, -1, 3}, {-1, 1, 3}, {1, 1, 3});
    add({-1, -1, 3}, {1, 1, 3}, {-1, 1, 3});  // counter-clockwise: culled
    add({-1, -1, 3}, {-1, 1, 3}, {1, 1, 3});
    add({40, -1, 3}, {40, 1, 3}, {42, 1, 3});  // wholly to the right of the view
    add({-1, -1, 3}, {-1, 1, 3}, {1, 1, 3});
    const auto culled = runs(m, view_of({64, 64}, true));
    ASSERT_EQ(culled.size(), 1u);
    EXPECT_FALSE(culled[0].mipmapped);
    EXPECT_EQ(culled[0].index_count, 15u);

    // Without culling the far side shows, mapped the same way: still one run without mipmaps.
    EXPECT_EQ(runs(m, view_of({64, 64}, false)).size(), 1u);

    // Nothing of it shows: one run, drawn as before, mipmapped.
    const Mat4 away = Mat4::translation({0, 0, -50});
    const auto hidden = runs(m, view_of({64, 64}, true, away));
    ASSERT_EQ(hidden.size(), 1u);
    EXPECT_TRUE(hidden[0].mipmapped);
}

TEST(TextureSampling, OnlyWhatIsInFrontOfTheEyeCounts) {
    // A magnified floor from behind the camera to a little ahead: the part behind cannot be drawn.
    engine::Mesh m("floor");
    m.positions = {{-2, -1, -5}, {2, -1, -5}, {-2, -1, 2}, {2, -1, 2}};
    m.uvs = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    m.indices = {0, 2, 3, 0, 3, 1};
    const auto out = runs(m, view_of({8, 8}));
    ASSERT_EQ(out.size(), 1u);
    EXPECT_FALSE(out[0].mipmapped);

    // A corner at the eye itself gives no finite bound.
    const Vec4 clip[3] = {{0, 0, 0, 0}, {1, 0, 1, 1}, {0, 1, 1, 1}};
    const Vec2 texel[3] = {{0, 0}, {1, 0}, {0, 1}};
    EXPECT_EQ(platform::max_texel_step(clip, texel, kWidth, kHeight, false),
              std::numeric_limits<float>::infinity());
}

TEST(TextureSampling, AMeshThatWouldSplitIntoManyRunsIsDrawnWhole) {
    // Strips alternating between a magnified and a far, minified mapping.
    engine::Mesh m("stripes");
    for (uint32_t i = 0; i < 2 * platform::kMaxSamplingRuns; ++i) {
        const float x = -1 + 0.1f * static_cast<float>(i);
        const float texels = i % 2 ? 1000.0f : 1.0f;
        const auto first = static_cast<uint32_t>(m.positions.size());
        m.positions.insert(m.positions.end(), {{x, -1, 3}, {x, 1, 3}, {x + 0.1f, 1, 3}});
        m.uvs.insert(m.uvs.end(), {{0, 0}, {0, texels}, {texels, texels}});
        m.indices.insert(m.indices.end(), {first, first + 1, first + 2});
    }
    const auto out = runs(m, view_of({1, 1}));
    ASSERT_EQ(out.size(), 1u);
    EXPECT_TRUE(out[0].mipmapped);
    EXPECT_EQ(out[0].index_count, m.indices.size());

    m.indices.resize(3 * 4);  // four stripes: four runs
    EXPECT_EQ(runs(m, view_of({1, 1})).size(), 4u);
}

TEST(TextureSampling, BrokenRangesAreOneMipmappedRun) {
    Quad quad(1, 3);
    quad.mesh.indices[4] = 99;  // past the vertices
    auto out = runs(quad.mesh, view_of({64, 64}));
    ASSERT_EQ(out.size(), 1u);
    EXPECT_TRUE(out[0].mipmapped);
    EXPECT_EQ(out[0].index_count, 6u);

    Quad no_uvs(1, 3);
    no_uvs.mesh.uvs.clear();
    out = runs(no_uvs.mesh, view_of({64, 64}));
    ASSERT_EQ(out.size(), 1u);
    EXPECT_TRUE(out[0].mipmapped);
}

}  // namespace
