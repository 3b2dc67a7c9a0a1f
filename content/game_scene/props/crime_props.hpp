#pragma once
// The dressing that tells each crime scene's story, added to a room after its
// floor, walls and furniture: police tape and evidence markers at the murder,
// the open safe and the camera turned to the wall in the shop, the copying
// screen and the ransacked files in the office, the fallen bicycle, the skid
// and the police car on the road. None of it is bound by the game, and every
// piece keeps clear of the spots where the clues lie, so the scanning
// overview sees them all.

namespace engine {
class World;
class GameObject;
}  // namespace engine

namespace content::scene {

void dress_murder_scene(engine::World& w, engine::GameObject* room);
void dress_robbery_scene(engine::World& w, engine::GameObject* room);
void dress_data_theft_scene(engine::World& w, engine::GameObject* room);
void dress_accident_scene(engine::World& w, engine::GameObject* room);

}  // namespace content::scene
