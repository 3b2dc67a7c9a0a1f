// The line-up of the three persons in the interrogation room.

#include "engine/physics/collider.hpp"
#include "game/core/zev_game_manager.hpp"

void ZEV_GameManager::EnableAndDisablePeoplesCollider(bool flag) {
    for (auto& person : investigationPeople) {
        if (!person) continue;
        if (auto* collider = person->get<engine::BoxCollider>()) collider->set_enabled(flag);
    }
}
