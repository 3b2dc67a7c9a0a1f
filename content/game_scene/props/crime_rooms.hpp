#pragma once
// The furniture and dressing of the later crime scenes: the dining room of a
// poisoned host, a museum gallery with a painting cut from its frame, a hotel
// room robbed in the night and a workshop burnt out. Each is added to a room
// that already has its floor and walls, and keeps clear of the spots where the
// scene's clues lie, so the scanning overview sees them all.

namespace engine {
class World;
class GameObject;
}  // namespace engine

namespace content::scene {

void dress_dining_room(engine::World& w, engine::GameObject* room);
void dress_gallery(engine::World& w, engine::GameObject* room);
void dress_hotel_room(engine::World& w, engine::GameObject* room);
void dress_workshop(engine::World& w, engine::GameObject* room);

}  // namespace content::scene
