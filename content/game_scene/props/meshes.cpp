/*
 * Makes box meshes with the centre and size worked into the vertex positions, and keeps them in
 * the assets by name. Both public functions look the name up first and go to make_box when it is
 * not there yet.
 */
#include "content/game_scene/props/meshes.hpp"

#include "engine/assets/assets.hpp"
#include "engine/assets/mesh.hpp"

namespace content::scene {

namespace {

std::shared_ptr<engine::Mesh> make_box(const char* name, engine::Vec3 center, engine::Vec3 size) {
    auto mesh = engine::Mesh::make(name);
    // One quad per face, wound clockwise seen from outside (left-handed, like the camera).
    struct Face {
        engine::Vec3 normal, u, v;
    };
    const Face faces[] = {
        {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}}, {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}},
        {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},  {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
        {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},  {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}},
    };
    for (const Face& f : faces) {
        // Faces share no corners, since each needs its own normal: 24 vertices and 36 indices in
        // all.
        const auto base = static_cast<uint32_t>(mesh->positions.size());
        const engine::Vec3 c = f.normal * 0.5f;
        // Corners lie half a unit from the middle before scaling: with centre (0, 1, 0) and size
        // (2, 4, 6), (-0.5, -0.5, -0.5) becomes (-1, -1, -3).
        const engine::Vec3 unit[] = {c - f.u * 0.5f - f.v * 0.5f, c - f.u * 0.5f + f.v * 0.5f,
                                     c + f.u * 0.5f + f.v * 0.5f, c + f.u * 0.5f - f.v * 0.5f};
        const engine::Vec2 uvs[] = {{0, 1}, {0, 0}, {1, 0}, {1, 1}};
        for (int i = 0; i < 4; ++i) {
            mesh->positions.push_back(center + engine::scale(unit[i], size));
            mesh->normals.push_back(f.normal);
            mesh->uvs.push_back(uvs[i]);
        }
        for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) mesh->indices.push_back(base + i);
    }
    return mesh;
}

}  // namespace

std::shared_ptr<engine::Mesh> unit_box_mesh(engine::Assets& assets) {
    if (auto existing = assets.mesh("unit_box")) return existing;
    return assets.add(make_box("unit_box", {}, engine::Vec3::one()));
}

std::shared_ptr<engine::Mesh> box_mesh(engine::Assets& assets, const char* name, engine::Vec3 center,
                                       engine::Vec3 size) {
    // A known name wins over the centre and size passed in, so boxes of different sizes need
    // different names.
    if (auto existing = assets.mesh(name)) return existing;
    return assets.add(make_box(name, center, size));
}

}  // namespace content::scene
