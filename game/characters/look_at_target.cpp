/*
 * Reads the camera's position anew in each late update and skips the turn while the reference is
 * empty.
 */
#include "game/characters/look_at_target.hpp"

#include "engine/world.hpp"

void LookAtTarget::start() {
    _target = world().find_with_tag("MainCamera");
}

void LookAtTarget::late_update() {
    if (engine::GameObject* target = _target.get())
        object().look_at(target->world_position(), engine::Vec3::up());
}
