#pragma once
// The dressing that tells each crime scene's story, added to a room after its
// floor, walls and furniture: police tape and evidence markers at the murder,
// the open safe and the camera turned to the wall in the shop, the copying
// screen and the ransacked files in the office, the fallen bicycle, the skid
// and the police car on the road. None of it is bound by the game, and every
// piece keeps clear of the spots where the clues lie, so the scanning
// overview sees them all.

#include <string>

#include "engine/math.hpp"

namespace engine {
class World;
class GameObject;
}  // namespace engine

namespace content::scene {

// A yellow evidence tent with its number, standing on the floor at `at` (x, z) beside a find.
void evidence_marker(engine::World& w, engine::GameObject* parent, int number, engine::Vec2 at, float yaw);
// A band of police tape from a to b, turned to lie flat across the gap.
void police_tape(engine::World& w, engine::GameObject* parent, const std::string& name, engine::Vec3 a,
                 engine::Vec3 b);

void dress_murder_scene(engine::World& w, engine::GameObject* room);
void dress_robbery_scene(engine::World& w, engine::GameObject* room);
void dress_data_theft_scene(engine::World& w, engine::GameObject* room);
void dress_accident_scene(engine::World& w, engine::GameObject* room);

}  // namespace content::scene
