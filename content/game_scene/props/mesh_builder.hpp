#pragma once
// Low-poly props made of a few coloured solids merged into one mesh: each
// solid's colour goes into the vertex colours, so a whole prop (a car, a
// shelf of goods) draws with one renderer and one white material. Faces are
// flat: every face has its own vertices and normal.
//
// A prop's mesh is kept in the assets under its name, built when it is first
// drawn (a headless game never builds it); later loads of the scene reuse it.

#include <functional>
#include <memory>
#include <string>

#include "engine/math.hpp"

namespace engine {
class Assets;
class Mesh;
class World;
class GameObject;
}  // namespace engine

namespace content::scene {

using engine::Color;
using engine::Vec3;

class MeshBuilder {
public:
    // A new mesh, which build() gives.
    explicit MeshBuilder(std::string name);
    // Adds to `into` (build() gives nothing).
    explicit MeshBuilder(engine::Mesh& into);

    // Every solid is placed at `at` and turned by `euler` (degrees, like a transform) about `at`.
    // A box of `size` centred at `at`.
    MeshBuilder& box(Vec3 at, Vec3 size, Color c, Vec3 euler = {});
    // An upright prism of `sides` sides (a cylinder when there are many): its
    // bottom centred at `at`, radius r_bottom there and r_top at `height`.
    MeshBuilder& cylinder(Vec3 at, float r_bottom, float r_top, float height, Color c, int sides = 10,
                          Vec3 euler = {});
    // A low-poly ball of radii `radii` centred at `at`.
    MeshBuilder& ball(Vec3 at, Vec3 radii, Color c, int rings = 5, int sides = 8, Vec3 euler = {});
    // A flat ring in the XY plane facing -Z (towards a viewer looking along +Z), `depth` thick.
    MeshBuilder& ring(Vec3 at, float r_in, float r_out, float depth, Color c, int sides = 16,
                      Vec3 euler = {});
    // A flat patch lying on the XZ plane facing up: an irregular disc whose
    // rim radius at angle a is radius * (1 + wobble * shape(a)).
    MeshBuilder& puddle(Vec3 at, float radius, float wobble, Color c, int sides = 14, Vec3 euler = {});
    // A wedge: a box whose top face slopes down from the -Z end (full height) to the +Z end (height 0).
    MeshBuilder& wedge(Vec3 at, Vec3 size, Color c, Vec3 euler = {});

    std::shared_ptr<engine::Mesh> build();

private:
    struct Place {
        Vec3 at;
        engine::Quat turn;
        Vec3 point(Vec3 local) const { return at + turn.rotate(local); }
    };
    // `outward` (in the solid's own space) is the side the face looks to; the normal agrees with it.
    void quad(const Place& p, Vec3 a, Vec3 b, Vec3 c, Vec3 d, Color colour, Vec3 outward);
    void triangle(const Place& p, Vec3 a, Vec3 b, Vec3 c, Color colour, Vec3 outward);

    std::shared_ptr<engine::Mesh> owned_;
    engine::Mesh* mesh_;
};

// The prop mesh `name` from the assets; the first time, one that `shape` builds when it is first
// drawn (so `shape` must own whatever it reads).
std::shared_ptr<engine::Mesh> prop_mesh(engine::Assets& assets, const std::string& name,
                                        const std::function<void(MeshBuilder&)>& shape);

// An object showing the prop mesh `mesh` (built by `shape` if it is not in
// the assets yet) in its vertex colours.
engine::GameObject* make_prop(engine::World& w, engine::GameObject* parent, std::string name, Vec3 position,
                              Vec3 euler, const std::string& mesh,
                              const std::function<void(MeshBuilder&)>& shape);

}  // namespace content::scene
