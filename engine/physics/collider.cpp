#include "engine/physics/collider.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/game_object.hpp"
#include "engine/world.hpp"

namespace engine {

namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();

float triple(Vec3 a, Vec3 b, Vec3 c) {
    return dot(a, cross(b, c));
}

// Rows of the inverse of the matrix whose columns are the half edges: u_k = row[k] . (p - centre).
struct BoxFrame {
    Vec3 row[3];
    bool valid = false;
};

BoxFrame frame_of(const WorldBox& b) {
    BoxFrame f;
    const float det = triple(b.half[0], b.half[1], b.half[2]);
    if (det == 0.0f || !std::isfinite(det)) return f;
    for (int k = 0; k < 3; ++k) f.row[k] = cross(b.half[(k + 1) % 3], b.half[(k + 2) % 3]) / det;
    f.valid = true;
    return f;
}

// A flat box (a zero size or scale on one axis) gets a hair of thickness so
// that a floor plane made of a box still takes rays and triggers.
void thicken_if_flat(WorldBox& b) {
    float len[3];
    for (int k = 0; k < 3; ++k) len[k] = b.half[k].length();
    const float longest = std::max({len[0], len[1], len[2]});
    if (longest == 0.0f) return;
    const float vol = std::fabs(triple(b.half[0], b.half[1], b.half[2]));
    if (vol > 1e-6f * len[0] * len[1] * len[2] && vol > 0.0f) return;
    const int shortest = static_cast<int>(std::min_element(len, len + 3) - len);
    const Vec3 normal = cross(b.half[(shortest + 1) % 3], b.half[(shortest + 2) % 3]).normalized();
    if (normal == Vec3{}) return;  // a line or a point: nothing sensible to thicken
    b.half[shortest] += normal * (1e-5f * std::max(1.0f, longest));
}

bool orthogonal(const WorldBox& b) {
    for (int i = 0; i < 3; ++i) {
        const int j = (i + 1) % 3;
        const float limit = 1e-5f * b.half[i].length() * b.half[j].length();
        if (std::fabs(dot(b.half[i], b.half[j])) > limit) return false;
    }
    return true;
}

// Solves the n x n system g x = h (n <= 3) by Cramer's rule.
bool solve(int n, const float g[3][3], const float h[3], float x[3]) {
    if (n == 0) return true;
    if (n == 1) {
        if (g[0][0] <= 0.0f) return false;
        x[0] = h[0] / g[0][0];
        return true;
    }
    if (n == 2) {
        const float det = g[0][0] * g[1][1] - g[0][1] * g[1][0];
        if (std::fabs(det) <= 1e-12f * g[0][0] * g[1][1]) return false;
        x[0] = (h[0] * g[1][1] - g[0][1] * h[1]) / det;
        x[1] = (g[0][0] * h[1] - h[0] * g[1][0]) / det;
        return true;
    }
    const Vec3 c0{g[0][0], g[1][0], g[2][0]}, c1{g[0][1], g[1][1], g[2][1]}, c2{g[0][2], g[1][2], g[2][2]};
    const Vec3 hv{h[0], h[1], h[2]};
    const float det = triple(c0, c1, c2);
    if (std::fabs(det) <= 1e-12f * g[0][0] * g[1][1] * g[2][2]) return false;
    x[0] = triple(hv, c1, c2) / det;
    x[1] = triple(c0, hv, c2) / det;
    x[2] = triple(c0, c1, hv) / det;
    return true;
}

}  // namespace

// --- shape tests -------------------------------------------------------------

Vec3 closest_point(const WorldBox& b, Vec3 p) {
    const Vec3 d = p - b.center;
    if (orthogonal(b)) {
        // A true oriented box: clamping in its own frame is exact.
        Vec3 q = b.center;
        for (const Vec3& h : b.half) {
            const float len2 = dot(h, h);
            if (len2 > 0.0f) q += h * std::clamp(dot(d, h) / len2, -1.0f, 1.0f);
        }
        return q;
    }
    // A sheared box: clamping is not the nearest point any more. The nearest
    // point lies inside exactly one of its 27 features (interior, faces, edges,
    // corners); take the best of the minimisers that fall inside their feature.
    Vec3 best = b.center;
    float best_d2 = kInf;
    for (int combo = 0; combo < 27; ++combo) {
        const int state[3] = {combo % 3, (combo / 3) % 3, combo / 9};  // 0 free, 1 at -1, 2 at +1
        float u[3] = {0, 0, 0};
        int free_axes[3];
        int n = 0;
        Vec3 rest = d;
        for (int k = 0; k < 3; ++k) {
            if (state[k] == 0) {
                free_axes[n++] = k;
            } else {
                u[k] = state[k] == 1 ? -1.0f : 1.0f;
                rest -= b.half[k] * u[k];
            }
        }
        float g[3][3] = {}, h[3] = {}, x[3] = {};
        for (int i = 0; i < n; ++i) {
            h[i] = dot(b.half[free_axes[i]], rest);
            for (int j = 0; j < n; ++j) g[i][j] = dot(b.half[free_axes[i]], b.half[free_axes[j]]);
        }
        if (!solve(n, g, h, x)) continue;
        bool inside = true;
        for (int i = 0; i < n; ++i) inside = inside && std::fabs(x[i]) <= 1.0f + 1e-5f;
        if (!inside) continue;
        for (int i = 0; i < n; ++i) u[free_axes[i]] = std::clamp(x[i], -1.0f, 1.0f);
        Vec3 q = b.center;
        for (int k = 0; k < 3; ++k) q += b.half[k] * u[k];
        const float d2 = dot(q - p, q - p);
        if (d2 < best_d2) {
            best_d2 = d2;
            best = q;
        }
    }
    return best;
}

bool overlaps(const WorldBox& a, const WorldBox& b) {
    const Vec3 t = b.center - a.center;
    auto separated_on = [&](Vec3 axis, float scale2) {
        // Near-parallel edges give a near-zero axis; the face axes cover that case.
        const float len2 = dot(axis, axis);
        if (len2 <= 1e-10f * scale2 || len2 == 0.0f) return false;
        float ra = 0, rb = 0;
        for (int k = 0; k < 3; ++k) {
            ra += std::fabs(dot(a.half[k], axis));
            rb += std::fabs(dot(b.half[k], axis));
        }
        return std::fabs(dot(t, axis)) > ra + rb;
    };
    for (const WorldBox* box : {&a, &b})
        for (int k = 0; k < 3; ++k) {
            const Vec3& e1 = box->half[(k + 1) % 3];
            const Vec3& e2 = box->half[(k + 2) % 3];
            if (separated_on(cross(e1, e2), dot(e1, e1) * dot(e2, e2))) return false;
        }
    for (const Vec3& ea : a.half)
        for (const Vec3& eb : b.half)
            if (separated_on(cross(ea, eb), dot(ea, ea) * dot(eb, eb))) return false;
    return true;
}

bool overlaps(const WorldSphere& s, const WorldBox& b) {
    const Vec3 q = closest_point(b, s.center);
    return dot(q - s.center, q - s.center) <= s.radius * s.radius;
}

bool overlaps(const WorldSphere& a, const WorldSphere& b) {
    const float r = a.radius + b.radius;
    return dot(a.center - b.center, a.center - b.center) <= r * r;
}

bool overlaps(const WorldShape& a, const WorldShape& b) {
    if (const auto* sa = std::get_if<WorldSphere>(&a)) {
        if (const auto* sb = std::get_if<WorldSphere>(&b)) return overlaps(*sa, *sb);
        return overlaps(*sa, std::get<WorldBox>(b));
    }
    const auto& ba = std::get<WorldBox>(a);
    if (const auto* sb = std::get_if<WorldSphere>(&b)) return overlaps(*sb, ba);
    return overlaps(ba, std::get<WorldBox>(b));
}

std::optional<RaycastHit> raycast(const WorldBox& b, const Ray& ray, float max_distance) {
    const BoxFrame f = frame_of(b);
    if (!f.valid) return std::nullopt;
    const Vec3 rel = ray.origin - b.center;
    float u0[3], du[3];
    bool inside = true;
    for (int k = 0; k < 3; ++k) {
        u0[k] = dot(f.row[k], rel);
        du[k] = dot(f.row[k], ray.direction);
        inside = inside && std::fabs(u0[k]) <= 1.0f;
    }
    if (inside) return RaycastHit{nullptr, ray.origin, -ray.direction, 0.0f};

    // Slabs |u_k| <= 1 in the box's own coordinates; the ray parameter is the
    // same there as in the world because the map is affine.
    float t_enter = -kInf, t_exit = kInf;
    int enter_axis = -1;
    float enter_sign = 0;
    for (int k = 0; k < 3; ++k) {
        if (std::fabs(du[k]) < 1e-12f) {
            if (std::fabs(u0[k]) > 1.0f) return std::nullopt;
            continue;
        }
        float t1 = (-1.0f - u0[k]) / du[k];
        float t2 = (1.0f - u0[k]) / du[k];
        if (t1 > t2) std::swap(t1, t2);
        if (t1 > t_enter) {
            t_enter = t1;
            enter_axis = k;
            enter_sign = du[k] > 0 ? -1.0f : 1.0f;  // entering through the -1 face when moving up the axis
        }
        t_exit = std::min(t_exit, t2);
    }
    if (enter_axis < 0 || t_enter > t_exit || t_exit < 0 || t_enter > max_distance) return std::nullopt;
    // The face u_k = +-1 has the gradient of u_k as its normal.
    const Vec3 normal = (f.row[enter_axis] * enter_sign).normalized();
    return RaycastHit{nullptr, ray.at(t_enter), normal, t_enter};
}

std::optional<RaycastHit> raycast(const WorldSphere& s, const Ray& ray, float max_distance) {
    const Vec3 m = ray.origin - s.center;
    const float c = dot(m, m) - s.radius * s.radius;
    if (c <= 0.0f) return RaycastHit{nullptr, ray.origin, -ray.direction, 0.0f};
    const float b = dot(m, ray.direction);
    if (b > 0.0f) return std::nullopt;  // outside and pointing away
    const float disc = b * b - c;
    if (disc < 0.0f) return std::nullopt;
    const float t = -b - std::sqrt(disc);
    if (t > max_distance) return std::nullopt;
    const Vec3 point = ray.at(t);
    return RaycastHit{nullptr, point, (point - s.center).normalized(), t};
}

// --- components ------------------------------------------------------------------

void Collider::on_enable() {
    world().physics().add(this);
}

void Collider::on_disable() {
    world().physics().remove(this);
}

Vec3 Collider::world_center() const {
    return object().world_matrix().transform_point(center);
}

std::optional<RaycastHit> Collider::raycast(const Ray& ray, float max_distance) {
    const WorldShape shape = world_shape();
    std::optional<RaycastHit> hit =
        std::visit([&](const auto& s) { return engine::raycast(s, ray, max_distance); }, shape);
    if (hit) hit->collider = this;
    return hit;
}

bool Collider::overlaps(const Collider& other) const {
    return engine::overlaps(world_shape(), other.world_shape());
}

WorldBox BoxCollider::world_box() const {
    const Mat4 m = object().world_matrix();
    WorldBox b;
    b.center = m.transform_point(center);
    const Vec3 axes[3] = {Vec3::right(), Vec3::up(), Vec3::forward()};
    for (int k = 0; k < 3; ++k) b.half[k] = m.transform_vector(axes[k] * (std::fabs(size[k]) * 0.5f));
    thicken_if_flat(b);
    return b;
}

WorldSphere SphereCollider::world_sphere() const {
    const Mat4 m = object().world_matrix();
    float stretch = 0;
    for (Vec3 axis : {Vec3::right(), Vec3::up(), Vec3::forward()})
        stretch = std::max(stretch, m.transform_vector(axis).length());
    return {m.transform_point(center), std::fabs(radius) * stretch};
}

}  // namespace engine
