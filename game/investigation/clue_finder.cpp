/*
 * Switches a suspect's isScannerOn mark and aura on when its collider enters the trigger and off
 * again when it leaves. ZEV_UIManager::update reads the same mark to withhold its tap effect from
 * a suspect under the scanner.
 */
#include "game/investigation/clue_finder.hpp"

#include "engine/game_object.hpp"
#include "engine/particles/particle_system.hpp"
#include "engine/physics/collider.hpp"
#include "game/investigation/collectible_clue.hpp"

void ClueFinder::on_trigger_enter(engine::Collider& other) {
    engine::GameObject& suspectObject = other.object();
    auto* suspect = suspectObject.get<SuspectCollectManager>();
    if (!suspect) return;
    suspect->isScannerOn = true;
    if (engine::GameObject* aura = suspectObject.find_child(AURA_NAME)) {
        aura->set_active(true);
        if (auto* effect = aura->get<engine::ParticleSystem>()) effect->play();
    }
}

void ClueFinder::on_trigger_exit(engine::Collider& other) {
    engine::GameObject& suspectObject = other.object();
    auto* suspect = suspectObject.get<SuspectCollectManager>();
    if (!suspect) return;
    suspect->isScannerOn = false;
    if (engine::GameObject* aura = suspectObject.find_child(AURA_NAME)) {
        // Stopped before the aura is hidden, the reverse of the enter order, so play() and stop()
        // both run while it is switched on.
        if (auto* effect = aura->get<engine::ParticleSystem>()) effect->stop();
        aura->set_active(false);
    }
}
