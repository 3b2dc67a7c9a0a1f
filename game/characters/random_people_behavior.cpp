/*
 * Starts a randomly chosen talk clip on enable and stops the animation on disable.
 */
#include "game/characters/random_people_behavior.hpp"

#include <string>

#include "engine/game_object.hpp"
#include "engine/random.hpp"

// Looked up anew on each call; a missing child or animation gives null, and the callers then do
// nothing.
engine::Animation* RandomPeopleBehavior::Player() const {
    engine::GameObject* first = object().child(0);
    engine::GameObject* body = first ? first->child(0) : nullptr;
    return body ? body->get<engine::Animation>() : nullptr;
}

void RandomPeopleBehavior::on_enable() {
    // Clip names count from one, so a draw of 0 plays Talk_1.
    const int r = random().range(0, 3);
    if (engine::Animation* animation = Player()) animation->play("Talk_" + std::to_string(r + 1));
}

void RandomPeopleBehavior::on_disable() {
    if (engine::Animation* animation = Player()) animation->stop();
}
