/*
 * Resolves a child path one name at a time, stopping at the first missing step; the indexed
 * overload then picks a child by position.
 */
#include "game/core/scene_contract.hpp"

#include "engine/game_object.hpp"

namespace contract {

engine::GameObject* find(engine::GameObject* from, const ChildPath& path) {
    for (size_t i = 0; from && i < path.size(); ++i) from = from->find_child(path[i]);
    return from;
}

engine::GameObject* find(engine::GameObject* from, const ChildPath& path, size_t index) {
    engine::GameObject* list = find(from, path);
    return list ? list->child(index) : nullptr;
}

}  // namespace contract
