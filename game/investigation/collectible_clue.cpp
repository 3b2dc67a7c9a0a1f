/*
 * Collects a tapped suspect in two halves. The tap handler gives the immediate feedback and starts
 * a routine, which after the delay updates the suspect strip and raises collectedSuspect, the
 * count that ZEV_UIManager::update compares with the level's number. The flag collecting joins the
 * halves: the tap sets it and the routine leaves it set.
 */
#include "game/investigation/collectible_clue.hpp"

#include "engine/game_object.hpp"
#include "engine/tween/tweens.hpp"
#include "game/audio/sound_manager.hpp"
#include "game/core/scene_contract.hpp"
#include "game/core/zev_ui_manager.hpp"

namespace {
constexpr double kCollectDelay = 0.5;
}

void SuspectCollectManager::on_pointer_down() {
    ZEV_UIManager* ui = ZEV_UIManager::instance.get();
    if (!ui || !ui->CheckSuspectPanelTrueOrFalse()) return;
    // Still on screen from the first tap: ignore it entirely.
    if (collecting) return;
    collecting = true;

    if (Sound_Manager::instance) Sound_Manager::instance->BT_CollectClue();
    if (engine::GameObject* marker = contract::find(&object(), contract::kClueMarker))
        marker->set_active(false);
    engine::Tweens::play(object());
    start_routine(enableImageInUI());
}

engine::Routine SuspectCollectManager::enableImageInUI() {
    co_await engine::Wait(kCollectDelay);
    if (Sound_Manager::instance) Sound_Manager::instance->Vibrate_Call();
    ZEV_UIManager* ui = ZEV_UIManager::instance.get();
    if (!ui) co_return;
    if (engine::GameObject* strip = ui->suspectContent.get()) {
        // A negative ID would turn into a huge index in the cast. Such a suspect, like one without
        // a slot, gets no mark but is still counted below.
        if (suspect_ID >= 0)
            if (engine::GameObject* slot = strip->child(static_cast<size_t>(suspect_ID))) {
                if (engine::GameObject* mark = contract::find(slot, contract::kSlotCollectedMark))
                    mark->set_active(true);
                engine::Tweens::play(*slot);
            }
    }
    ui->EnableSuspectInstruction(false);
    ui->collectedSuspect += 1;
    // Last step: hiding the suspect abandons this routine.
    object().set_active(false);
}

void SuspectCollectManager::describe_state(engine::Json& out) const {
    out["suspect_ID"] = suspect_ID;
    out["isScannerOn"] = isScannerOn;
    out["collecting"] = collecting;
}
