/*
 * Builds deferred meshes, checks their data and derives normals, bounds and draw ranges from it.
 * The methods that read the vectors settle first, so a waiting builder has run before they are
 * looked at. The vectors are public and edits to them go unnoticed, so a caller that changes them
 * must call touch() afterwards; recalculate_normals() does that itself.
 */
#include "engine/assets/mesh.hpp"

#include <algorithm>

namespace engine {

std::shared_ptr<Mesh> Mesh::make_built(std::string name, Builder build) {
    auto mesh = make(std::move(name));
    // An empty builder becomes a no-op, because calling an empty std::function throws.
    mesh->build_ = build ? std::move(build) : [](Mesh&) {};
    return mesh;
}

void Mesh::build_now() {
    // Cleared before the call: the builder may use methods that settle, and with build_ still set
    // they would start the build again without end.
    Builder build = std::move(build_);
    build_ = nullptr;
    const uint64_t revision = revision_;
    build(*this);
    // Puts back the count from before, since touch() or recalculate_normals() inside the builder
    // raises it.
    revision_ = revision;
}

std::vector<Submesh> Mesh::draw_ranges() const {
    settle();
    if (!submeshes.empty()) return submeshes;
    return {Submesh{0, static_cast<uint32_t>(indices.size())}};
}

std::string Mesh::problem() const {
    settle();
    const size_t n = positions.size();
    auto per_vertex = [n](size_t count, const char* what) -> std::string {
        if (count == 0 || count == n) return {};
        return std::string("mesh has ") + std::to_string(count) + " " + what + " for " + std::to_string(n) +
               " positions";
    };
    for (const std::string& p :
         {per_vertex(normals.size(), "normals"), per_vertex(uvs.size(), "texture coordinates"),
          per_vertex(colors.size(), "colours")})
        if (!p.empty()) return p;
    if (indices.size() % 3 != 0)
        return "mesh has " + std::to_string(indices.size()) +
               " indices, which is not a whole number of triangles";
    for (size_t i = 0; i < indices.size(); ++i)
        if (indices[i] >= n)
            return "index " + std::to_string(i) + " is " + std::to_string(indices[i]) +
                   " but the mesh has only " + std::to_string(n) + " positions";
    for (size_t i = 0; i < submeshes.size(); ++i) {
        const Submesh& s = submeshes[i];
        // Widening before adding keeps two 32-bit values from wrapping where size_t is 64 bits:
        // 4294967293 + 6 would otherwise come to 3 and pass.
        if (static_cast<size_t>(s.first_index) + s.index_count > indices.size() || s.index_count % 3 != 0)
            return "submesh " + std::to_string(i) + " does not cover whole triangles within the indices";
    }
    return {};
}

void Mesh::recalculate_normals() {
    settle();
    normals.assign(positions.size(), Vec3{});
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        const uint32_t a = indices[i], b = indices[i + 1], c = indices[i + 2];
        // Triangles with an index out of range are skipped, so this can run on data that problem()
        // rejects.
        if (a >= positions.size() || b >= positions.size() || c >= positions.size()) continue;
        // Unnormalised: its length is twice the area, so big faces weigh more.
        const Vec3 face = cross(positions[b] - positions[a], positions[c] - positions[a]);
        normals[a] += face;
        normals[b] += face;
        normals[c] += face;
    }
    for (Vec3& nrm : normals) nrm = nrm.normalized();
    touch();
}

Vec3 Mesh::bounds_min() const {
    settle();
    if (positions.empty()) return {};
    Vec3 m = positions.front();
    for (const Vec3& p : positions) m = {std::min(m.x, p.x), std::min(m.y, p.y), std::min(m.z, p.z)};
    return m;
}

Vec3 Mesh::bounds_max() const {
    settle();
    if (positions.empty()) return {};
    Vec3 m = positions.front();
    for (const Vec3& p : positions) m = {std::max(m.x, p.x), std::max(m.y, p.y), std::max(m.z, p.z)};
    return m;
}

}  // namespace engine
