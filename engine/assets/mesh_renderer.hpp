#pragma once
// Draws a mesh at its object with a list of materials, one per submesh (the
// last one serves any submesh beyond the list). The mesh and materials are
// shared: copies of the object draw with the same ones.

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/assets/material.hpp"
#include "engine/assets/mesh.hpp"
#include "engine/component.hpp"

namespace engine {

class MeshRenderer : public Component {
public:
    MeshRenderer() = default;
    MeshRenderer(std::shared_ptr<Mesh> mesh_, std::shared_ptr<Material> material_)
        : mesh(std::move(mesh_)), materials{std::move(material_)} {}
    MeshRenderer(const MeshRenderer&) = default;

    std::shared_ptr<Mesh> mesh;
    std::vector<std::shared_ptr<Material>> materials;
    // Drawn after the rest of the scene and over it, whatever lies nearer the camera:
    // for a tool the player drags across the scene, which must never sink into it.
    bool over_scene = false;

    // The first material (the shared one, not a copy), or nullptr.
    Material* material() const { return materials.empty() ? nullptr : materials.front().get(); }
    void set_material(std::shared_ptr<Material> m) {
        if (materials.empty())
            materials.push_back(std::move(m));
        else
            materials.front() = std::move(m);
    }
    // The material for submesh `index`.
    Material* material_for(size_t index) const {
        if (materials.empty()) return nullptr;
        return materials[std::min(index, materials.size() - 1)].get();
    }
    // What the renderer draws: enabled, on an active object, with a mesh.
    bool visible() const { return mesh && active_and_enabled(); }
};

}  // namespace engine
