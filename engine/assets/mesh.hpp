#pragma once
// A triangle mesh that content code builds: positions with optional normals,
// texture coordinates and colours (each either empty or one per position), and
// triangles as index triples. Submeshes split the triangles so that a renderer
// can give each its own material; none means one submesh of every index.
// A mesh may be made with its builder, which runs when the mesh is first settled:
// by settle() or by any member function (a renderer asks for draw_ranges() before it
// reads the data). A game that never draws it (headless) never builds it. Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/math.hpp"

namespace engine {

struct Submesh {
    uint32_t first_index = 0;
    uint32_t index_count = 0;
};

class Mesh {
public:
    explicit Mesh(std::string name) : name_(std::move(name)) {}
    static std::shared_ptr<Mesh> make(std::string name) { return std::make_shared<Mesh>(std::move(name)); }
    using Builder = std::function<void(Mesh&)>;
    // Empty until settled; then `build` fills it. Building is its first shape, not a change.
    static std::shared_ptr<Mesh> make_built(std::string name, Builder build);
    // Builds the data now if it waits to be built.
    void settle() const {
        if (build_) const_cast<Mesh*>(this)->build_now();
    }
    bool built() const { return !build_; }

    const std::string& name() const { return name_; }

    std::vector<Vec3> positions;
    std::vector<Vec3> normals;
    std::vector<Vec2> uvs;
    std::vector<Color> colors;
    std::vector<uint32_t> indices;
    std::vector<Submesh> submeshes;

    size_t vertex_count() const {
        settle();
        return positions.size();
    }
    size_t triangle_count() const {
        settle();
        return indices.size() / 3;
    }
    // The submeshes to draw: the listed ones, or one of every index.
    std::vector<Submesh> draw_ranges() const;

    // What is wrong with the data, in plain words; empty when it can be drawn.
    std::string problem() const;
    // Smooth normals from the triangles (area weighted).
    void recalculate_normals();
    // Smallest box around every position (both zero for an empty mesh).
    Vec3 bounds_min() const;
    Vec3 bounds_max() const;

    // Bump after changing the data, so that a renderer uploads it again.
    void touch() {
        settle();
        ++revision_;
    }
    uint64_t revision() const {
        settle();
        return revision_;
    }

private:
    void build_now();

    std::string name_;
    uint64_t revision_ = 1;
    Builder build_;
};

}  // namespace engine
