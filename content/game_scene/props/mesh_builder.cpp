/*
 * Turns simple solids into flat-shaded triangles and keeps the finished meshes in the assets by
 * name. Each solid works out its corners in its own space and hands them to quad or triangle with
 * a direction that points out of the solid; triangle places them and appends to the mesh's arrays.
 * The solid methods return the builder, so calls can be chained. prop_mesh puts a builder around a
 * mesh at the moment that mesh is built, and make_prop hangs the result on a new object.
 */
#include "content/game_scene/props/mesh_builder.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "content/game_scene/scene_builder_util.hpp"
#include "engine/assets/assets.hpp"
#include "engine/assets/mesh.hpp"
#include "engine/assets/mesh_renderer.hpp"
#include "engine/world.hpp"

namespace content::scene {

namespace {

constexpr float kTau = 6.28318531f;

// Angle 0 points along +Z and a quarter turn along +X.
Vec3 around_y(float angle, float radius, float y) {
    return {radius * std::sin(angle), y, radius * std::cos(angle)};
}

}  // namespace

// owned_ is declared before mesh_, so it is already set when mesh_ takes its pointer. Swapping the
// two members would break this.
MeshBuilder::MeshBuilder(std::string name) : owned_(engine::Mesh::make(std::move(name))), mesh_(owned_.get()) {}

// The builder keeps just a pointer here, so the mesh must outlive it.
MeshBuilder::MeshBuilder(engine::Mesh& into) : mesh_(&into) {}

// Splits along the a-c diagonal, so the corners must run round the edge in order. Where two
// corners meet in a point, triangle drops the flat half and the other half still closes the face.
void MeshBuilder::quad(const Place& p, Vec3 a, Vec3 b, Vec3 c, Vec3 d, Color colour, Vec3 outward) {
    triangle(p, a, b, c, colour, outward);
    triangle(p, a, c, d, colour, outward);
}

void MeshBuilder::triangle(const Place& p, Vec3 a, Vec3 b, Vec3 c, Color colour, Vec3 outward) {
    const Vec3 wa = p.point(a), wb = p.point(b), wc = p.point(c);
    Vec3 n = engine::cross(wb - wa, wc - wa);
    const float len = n.length();
    // Corners on one line have no normal, and dividing by a length near zero would spoil it.
    if (len <= 1e-9f) return;
    n = n * (1.0f / len);
    // The light falls on the side the normal shows, so it must look out of the solid.
    if (engine::dot(n, p.turn.rotate(outward)) < 0) n = n * -1.0f;
    // Read before the corners are added: with 6 vertices stored, the new ones are 6, 7 and 8.
    const auto base = static_cast<uint32_t>(mesh_->positions.size());
    const engine::Vec2 uvs[] = {{0, 1}, {1, 1}, {1, 0}};
    const Vec3 corners[] = {wa, wb, wc};
    for (int i = 0; i < 3; ++i) {
        // The four arrays grow together, because one index picks from all of them.
        mesh_->positions.push_back(corners[i]);
        mesh_->normals.push_back(n);
        mesh_->uvs.push_back(uvs[i]);
        mesh_->colors.push_back(colour);
    }
    for (uint32_t i = 0; i < 3; ++i) mesh_->indices.push_back(base + i);
}

MeshBuilder& MeshBuilder::box(Vec3 at, Vec3 size, Color c, Vec3 euler) {
    const Place p{at, engine::Quat::from_euler(euler)};
    const Vec3 h = size * 0.5f;
    // Corners 0 to 3 go round the -Z end, and 4 to 7 lie behind them in the same order.
    const Vec3 v[8] = {{-h.x, -h.y, -h.z}, {h.x, -h.y, -h.z}, {h.x, h.y, -h.z}, {-h.x, h.y, -h.z},
                       {-h.x, -h.y, h.z},  {h.x, -h.y, h.z},  {h.x, h.y, h.z},  {-h.x, h.y, h.z}};
    quad(p, v[0], v[3], v[2], v[1], c, {0, 0, -1});
    quad(p, v[5], v[6], v[7], v[4], c, {0, 0, 1});
    quad(p, v[1], v[2], v[6], v[5], c, {1, 0, 0});
    quad(p, v[4], v[7], v[3], v[0], c, {-1, 0, 0});
    quad(p, v[3], v[7], v[6], v[2], c, {0, 1, 0});
    quad(p, v[4], v[0], v[1], v[5], c, {0, -1, 0});
    return *this;
}

MeshBuilder& MeshBuilder::cylinder(Vec3 at, float r_bottom, float r_top, float height, Color c, int sides,
                                   Vec3 euler) {
    const Place p{at, engine::Quat::from_euler(euler)};
    sides = std::max(sides, 3);
    const Vec3 bottom{0, 0, 0}, top{0, height, 0};
    for (int i = 0; i < sides; ++i) {
        const float a0 = kTau * static_cast<float>(i) / static_cast<float>(sides);
        const float a1 = kTau * static_cast<float>(i + 1) / static_cast<float>(sides);
        const Vec3 b0 = around_y(a0, r_bottom, 0), b1 = around_y(a1, r_bottom, 0);
        const Vec3 t0 = around_y(a0, r_top, height), t1 = around_y(a1, r_top, height);
        // For radii 2 and 1 and height 4 the outward direction has 4 along the radius and 1
        // upwards, which is square to a side that goes in 1 while it rises 4.
        const float mid = (a0 + a1) * 0.5f;
        // The side leans in by the difference of the radii.
        quad(p, b0, t0, t1, b1, c, around_y(mid, height, r_bottom - r_top));
        // A radius of zero makes a point, such as a cone's tip, which needs no cap.
        if (r_top > 0) triangle(p, top, t1, t0, c, {0, 1, 0});
        if (r_bottom > 0) triangle(p, bottom, b0, b1, c, {0, -1, 0});
    }
    return *this;
}

MeshBuilder& MeshBuilder::ball(Vec3 at, Vec3 radii, Color c, int rings, int sides, Vec3 euler) {
    const Place p{at, engine::Quat::from_euler(euler)};
    // With a single ring both tests in the loop below would fail and nothing would be drawn.
    rings = std::max(rings, 2);
    sides = std::max(sides, 3);
    auto point = [&](int ring, int side) {
        // Ring 0 is the bottom pole and the last ring is the top pole.
        const float polar = kTau * 0.5f * static_cast<float>(ring) / static_cast<float>(rings);
        const float a = kTau * static_cast<float>(side) / static_cast<float>(sides);
        const float s = std::sin(polar);
        return Vec3{radii.x * s * std::sin(a), -radii.y * std::cos(polar), radii.z * s * std::cos(a)};
    };
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < sides; ++s) {
            const Vec3 a = point(r, s), b = point(r + 1, s), d = point(r, s + 1), e = point(r + 1, s + 1);
            // At the poles one edge shrinks to a point, so the end rows take one triangle per
            // side: 5 rings of 8 sides give 64. Corners are measured from the ball's centre, so
            // their sum points outwards.
            if (r > 0) triangle(p, a, b, d, c, a + b + d);
            if (r < rings - 1) triangle(p, d, b, e, c, d + b + e);
        }
    return *this;
}

MeshBuilder& MeshBuilder::ring(Vec3 at, float r_in, float r_out, float depth, Color c, int sides,
                               Vec3 euler) {
    const Place p{at, engine::Quat::from_euler(euler)};
    sides = std::max(sides, 3);
    const float z0 = -depth * 0.5f, z1 = depth * 0.5f;
    // Angle 0 points up (+Y) and turns towards +X.
    auto on = [](float a, float r, float z) { return Vec3{r * std::sin(a), r * std::cos(a), z}; };
    for (int i = 0; i < sides; ++i) {
        const float a0 = kTau * static_cast<float>(i) / static_cast<float>(sides);
        const float a1 = kTau * static_cast<float>(i + 1) / static_cast<float>(sides);
        // Serves the outer wall and, negated, the inner wall, which looks at the axis.
        const Vec3 radial = on((a0 + a1) * 0.5f, 1, 0);
        quad(p, on(a0, r_in, z0), on(a0, r_out, z0), on(a1, r_out, z0), on(a1, r_in, z0), c, {0, 0, -1});
        quad(p, on(a0, r_in, z1), on(a1, r_in, z1), on(a1, r_out, z1), on(a0, r_out, z1), c, {0, 0, 1});
        quad(p, on(a0, r_out, z0), on(a0, r_out, z1), on(a1, r_out, z1), on(a1, r_out, z0), c, radial);
        quad(p, on(a0, r_in, z0), on(a1, r_in, z0), on(a1, r_in, z1), on(a0, r_in, z1), c, radial * -1.0f);
    }
    return *this;
}

MeshBuilder& MeshBuilder::puddle(Vec3 at, float radius, float wobble, Color c, int sides, Vec3 euler) {
    const Place p{at, engine::Quat::from_euler(euler)};
    sides = std::max(sides, 3);
    auto rim = [&](int i) {
        const float a = kTau * static_cast<float>(i) / static_cast<float>(sides);
        // A fixed lumpy outline, the same every run.
        const float shape = 0.6f * std::sin(3.0f * a + 0.7f) + 0.4f * std::sin(5.0f * a + 2.1f);
        // The sines take whole multiples of the angle, so the last rim point meets the first.
        // Their weights add up to 1: radius 1 with wobble 0.2 stays between 0.8 and 1.2.
        return around_y(a, radius * (1.0f + wobble * shape), 0);
    };
    for (int i = 0; i < sides; ++i) triangle(p, Vec3{}, rim(i), rim(i + 1), c, {0, 1, 0});
    return *this;
}

MeshBuilder& MeshBuilder::wedge(Vec3 at, Vec3 size, Color c, Vec3 euler) {
    const Place p{at, engine::Quat::from_euler(euler)};
    const Vec3 h = size * 0.5f;
    // There is no +Z face, because the slope comes down to the bottom edge b2-b3.
    const Vec3 b0{-h.x, -h.y, -h.z}, b1{h.x, -h.y, -h.z}, b2{h.x, -h.y, h.z}, b3{-h.x, -h.y, h.z};
    const Vec3 t0{-h.x, h.y, -h.z}, t1{h.x, h.y, -h.z};
    quad(p, b0, b1, b2, b3, c, {0, -1, 0});
    quad(p, b0, t0, t1, b1, c, {0, 0, -1});
    // For height 1 and depth 2 the direction is (0, 2, 1), square to a slope that falls 1 over a
    // run of 2.
    quad(p, t0, b3, b2, t1, c, {0, size.z, size.y});  // the slope
    triangle(p, b0, b3, t0, c, {-1, 0, 0});
    triangle(p, b1, t1, b2, c, {1, 0, 0});
    return *this;
}

// The builder keeps its share, so solids added after this call still go into the mesh given out.
std::shared_ptr<engine::Mesh> MeshBuilder::build() {
    return owned_;
}

std::shared_ptr<engine::Mesh> prop_mesh(engine::Assets& assets, const std::string& name,
                                        const std::function<void(MeshBuilder&)>& shape) {
    // The name alone decides: a different shape under a known name is ignored.
    if (auto existing = assets.mesh(name)) return existing;
    // Copies shape, since the caller's function may be gone by the time the mesh is built.
    return assets.add(engine::Mesh::make_built(name, [shape](engine::Mesh& mesh) {
        MeshBuilder builder(mesh);
        shape(builder);
    }));
}

engine::GameObject* make_prop(engine::World& w, engine::GameObject* parent, std::string name, Vec3 position,
                              Vec3 euler, const std::string& mesh,
                              const std::function<void(MeshBuilder&)>& shape) {
    // Position and turn belong to the object, so props with the same mesh name can share one mesh.
    engine::GameObject* o = make_node(w, parent, std::move(name), position, euler);
    o->add<engine::MeshRenderer>(prop_mesh(w.assets(), mesh, shape),
                                 colour_material(w, "mat_prop_vertex_colours", {1, 1, 1, 1}));
    return o;
}

}  // namespace content::scene
