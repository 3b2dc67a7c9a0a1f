#pragma once
// The simple meshes the scene is built from. Almost everything in the rooms is
// a box scaled to size, so one shared unit box serves nearly every prop.

#include <memory>

#include "engine/math.hpp"

namespace engine {
class Assets;
class Mesh;
}  // namespace engine

namespace content::scene {

// A 1 x 1 x 1 box centred on its origin, with normals and texture
// coordinates per face; registered in the assets as "unit_box" the first time.
std::shared_ptr<engine::Mesh> unit_box_mesh(engine::Assets& assets);

// A box mesh of `size` centred at `center` in its object's space, for the few
// parts that must draw at an offset from an object that is not scaled (the
// detector's paper, which is drawn by the detector's own object).
std::shared_ptr<engine::Mesh> box_mesh(engine::Assets& assets, const char* name, engine::Vec3 center,
                                       engine::Vec3 size);

}  // namespace content::scene
