#include "platform/draw/texture_sampling.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace platform {

using engine::Vec2;
using engine::Vec4;

namespace {

struct Corner {
    Vec4 clip;
    Vec2 texel;
};

// A triangle clipped by six planes has at most nine corners.
constexpr int kMaxCorners = 9;

// Keeps the part of the polygon where `inside` (linear in clip space) is not negative. Attributes
// interpolate linearly in clip space, so the cut corners carry exactly what the GPU would interpolate.
template <typename Inside>
int clip_by(const Corner* in, int n, Corner* out, Inside inside) {
    int m = 0;
    for (int i = 0; i < n; ++i) {
        const Corner& a = in[i];
        const Corner& b = in[(i + 1) % n];
        const float da = inside(a.clip), db = inside(b.clip);
        if (da >= 0) out[m++] = a;
        if ((da >= 0) != (db >= 0)) {
            const float t = da / (da - db);
            out[m++] = {{a.clip.x + (b.clip.x - a.clip.x) * t, a.clip.y + (b.clip.y - a.clip.y) * t,
                         a.clip.z + (b.clip.z - a.clip.z) * t, a.clip.w + (b.clip.w - a.clip.w) * t},
                        a.texel + (b.texel - a.texel) * t};
        }
    }
    return m;
}

struct Screen {
    float x, y, q;  // pixels (y up, as the GPU counts them) and 1 / w
    Vec2 texel;
};

// Bounds the texel step over one screen triangle. With perspective, a texture coordinate is
// A / B where A = Σ β q a and B = Σ β q (β the screen-space weights). Its derivative along x is
// (A_x B − A B_x) / B², whose numerator is linear in β: at most its largest value at a corner,
// q_j |A_x − a_j B_x|, while B is at least the smallest q. The same holds along y.
float triangle_step(const Screen& s0, const Screen& s1, const Screen& s2) {
    const float e1x = s1.x - s0.x, e1y = s1.y - s0.y, e2x = s2.x - s0.x, e2y = s2.y - s0.y;
    const float area = e1x * e2y - e1y * e2x;
    if (std::abs(area) < 1e-6f) return 0;  // no pixel centre inside
    // d(weight)/dx and d(weight)/dy for the three corners.
    const float bx[3] = {(e1y - e2y) / area, e2y / area, -e1y / area};
    const float by[3] = {(e2x - e1x) / area, -e2x / area, e1x / area};
    const Screen* s[3] = {&s0, &s1, &s2};
    float ax_u = 0, ax_v = 0, ay_u = 0, ay_v = 0, bxs = 0, bys = 0, q_min = s0.q;
    for (int i = 0; i < 3; ++i) {
        ax_u += bx[i] * s[i]->q * s[i]->texel.x;
        ax_v += bx[i] * s[i]->q * s[i]->texel.y;
        ay_u += by[i] * s[i]->q * s[i]->texel.x;
        ay_v += by[i] * s[i]->q * s[i]->texel.y;
        bxs += bx[i] * s[i]->q;
        bys += by[i] * s[i]->q;
        q_min = std::min(q_min, s[i]->q);
    }
    float ux = 0, vx = 0, uy = 0, vy = 0;
    for (int j = 0; j < 3; ++j) {
        const float q = s[j]->q;
        const Vec2 a = s[j]->texel;
        ux = std::max(ux, q * std::abs(ax_u - a.x * bxs));
        vx = std::max(vx, q * std::abs(ax_v - a.y * bxs));
        uy = std::max(uy, q * std::abs(ay_u - a.x * bys));
        vy = std::max(vy, q * std::abs(ay_v - a.y * bys));
    }
    const float inv_b2 = 1.0f / (q_min * q_min);
    return std::max(std::hypot(ux, vx), std::hypot(uy, vy)) * inv_b2;
}

}  // namespace

float max_texel_step(const Vec4 clip[3], const Vec2 texel[3], float viewport_width, float viewport_height,
                     bool skip_counter_clockwise) {
    constexpr float kUnbounded = std::numeric_limits<float>::infinity();
    for (int i = 0; i < 3; ++i)
        if (!std::isfinite(clip[i].x) || !std::isfinite(clip[i].y) || !std::isfinite(clip[i].z) ||
            !std::isfinite(clip[i].w) || !std::isfinite(texel[i].x) || !std::isfinite(texel[i].y))
            return kUnbounded;
    Corner a[kMaxCorners], b[kMaxCorners];
    int n = 3;
    for (int i = 0; i < 3; ++i) a[i] = {clip[i], texel[i]};
    // The view: -w <= x, y, z <= w.
    n = clip_by(a, n, b, [](const Vec4& c) { return c.w - c.x; });
    n = clip_by(b, n, a, [](const Vec4& c) { return c.w + c.x; });
    n = clip_by(a, n, b, [](const Vec4& c) { return c.w - c.y; });
    n = clip_by(b, n, a, [](const Vec4& c) { return c.w + c.y; });
    n = clip_by(a, n, b, [](const Vec4& c) { return c.w - c.z; });
    n = clip_by(b, n, a, [](const Vec4& c) { return c.w + c.z; });
    if (n < 3) return 0;

    Screen s[kMaxCorners];
    float twice_area = 0;
    for (int i = 0; i < n; ++i) {
        if (a[i].clip.w < 1e-6f) return kUnbounded;  // at the eye: no finite step
        const float q = 1.0f / a[i].clip.w;
        s[i] = {(a[i].clip.x * q + 1) * 0.5f * viewport_width, (a[i].clip.y * q + 1) * 0.5f * viewport_height,
                q, a[i].texel};
    }
    for (int i = 0; i < n; ++i) {
        const Screen& p = s[i];
        const Screen& r = s[(i + 1) % n];
        twice_area += p.x * r.y - r.x * p.y;
    }
    if (skip_counter_clockwise && twice_area > 0) return 0;
    float step = 0;
    for (int i = 1; i + 1 < n; ++i) step = std::max(step, triangle_step(s[0], s[i], s[i + 1]));
    return std::isfinite(step) ? step : kUnbounded;
}

void split_by_sampling(const engine::Mesh& mesh, engine::Submesh range, const SamplingView& view,
                       std::vector<SamplingRun>& out) {
    out.clear();
    const size_t end = size_t{range.first_index} + range.index_count;
    const size_t vertices = mesh.positions.size();
    bool in_range = end <= mesh.indices.size() && mesh.uvs.size() == vertices;
    for (size_t i = range.first_index; in_range && i < end; ++i) in_range = mesh.indices[i] < vertices;
    if (!in_range || range.index_count < 3) {
        out.push_back({range.first_index, range.index_count, true});
        return;
    }
    enum class Need { Nothing, FullSize, Mipmaps };
    Need run_need = Need::Nothing;  // of the last run in `out`
    for (size_t t = range.first_index; t + 3 <= end; t += 3) {
        Vec4 clip[3];
        Vec2 texel[3];
        for (int k = 0; k < 3; ++k) {
            const uint32_t v = mesh.indices[t + static_cast<size_t>(k)];
            clip[k] = view.mvp * Vec4{mesh.positions[v], 1};
            texel[k] = {mesh.uvs[v].x * view.texels_per_uv.x, mesh.uvs[v].y * view.texels_per_uv.y};
        }
        const float step =
            max_texel_step(clip, texel, view.viewport_width, view.viewport_height, view.skip_counter_clockwise);
        const Need need = step == 0 ? Need::Nothing : step <= 1.0f ? Need::FullSize : Need::Mipmaps;
        if (!out.empty() && (need == Need::Nothing || need == run_need || run_need == Need::Nothing)) {
            out.back().index_count += 3;
            if (run_need == Need::Nothing) run_need = need;
        } else {
            if (!out.empty()) out.back().mipmapped = run_need != Need::FullSize;
            out.push_back({static_cast<uint32_t>(t), 3, true});
            run_need = need;
        }
    }
    out.back().mipmapped = run_need != Need::FullSize;
    // Indices past the last whole triangle draw nothing; they stay with the last run.
    out.back().index_count = static_cast<uint32_t>(end - out.back().first_index);
    // Past a few runs the extra draws cost more than the sampling they spare.
    if (out.size() > kMaxSamplingRuns) {
        out.clear();
        out.push_back({range.first_index, range.index_count, true});
    }
}

}  // namespace platform
