// The accusation, the verdict, the win and lose panels, collecting the reward
// and the level counters that make the next load of the scene a new level.

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

#include "engine/animation/animation.hpp"
#include "engine/prefs/prefs_store.hpp"
#include "engine/tween/tweens.hpp"
#include "engine/world.hpp"
#include "game/analytics/analytics_lvl_data_sent_manager.hpp"
#include "game/audio/sound_manager.hpp"
#include "game/core/environment_manager.hpp"
#include "game/core/level_counter.hpp"
#include "game/core/scene_contract.hpp"
#include "game/core/zev_game_manager.hpp"
#include "game/core/zev_ui_manager.hpp"
#include "game/economy/money_and_upgrade_manager.hpp"

namespace {

constexpr const char* kGameScene = "ZodurEzudovidOder";

void show(const engine::Ref<engine::GameObject>& object, bool flag) {
    if (object) object->set_active(flag);
}

// A reward past the 32-bit range would wrap to a negative payout; it stops at the edge instead.
int32_t SaturatingProduct(int32_t a, int32_t b) {
    const int64_t product = static_cast<int64_t>(a) * b;
    return static_cast<int32_t>(std::clamp<int64_t>(product, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

// The stored counter + 1, kept in range even for a store edited by hand.
int32_t NextCount(int32_t value) {
    return value == std::numeric_limits<int32_t>::max() ? value : value + 1;
}

}  // namespace

void ZEV_UIManager::GuiltyButtonClick() {
    if (Sound_Manager::instance) Sound_Manager::instance->BT_CLICK_Sound();
    if (ZEV_GameManager* game = ZEV_GameManager::instance.get()) {
        if (engine::GameObject* jail = game->jailParent.get()) {
            // The bars slide above the accused person of the line-up.
            if (currentCamId >= 1 && currentCamId <= static_cast<int32_t>(contract::kLineUpZ.size()))
                engine::move_local_z(*jail, contract::kLineUpZ[static_cast<size_t>(currentCamId - 1)], 0.2f);
        }
        game->EnableAndDisablePeoplesCollider(false);
        if (engine::GameObject* bars = game->jailParent ? game->jailParent->child(0) : nullptr) {
            engine::Tweens::play(*bars);
            if (auto* clip = bars->get<engine::Animation>()) clip->play();
        }
        if (Sound_Manager::instance) Sound_Manager::instance->BT_Jail_Bar_Shutdown();
    }
    EnableAndDisableClipBoardPanel(false);
    show(camFocusPanel, false);
    invoke(&ZEV_UIManager::SetLevelCompleteOrNot, 0.5);
}

void ZEV_UIManager::SetLevelCompleteOrNot() {
    ZEV_GameManager* game = ZEV_GameManager::instance.get();
    if (!game) return;
    // The accused is the person in focus; a missing entry is never the guilty one.
    const peoples* accused = game->CurrentPeople();
    const bool win = accused && accused->dornavel;
    log(win ? "Level Complete" : "Level Fail");
    start_routine(OpenAndCloseWinLosePanel(win, 1.0f));
}

engine::Routine ZEV_UIManager::OpenAndCloseWinLosePanel(bool isPlayerWin, float timeAfter) {
    co_await engine::Wait(static_cast<double>(timeAfter));
    const int32_t level = CurrentLevelNumber(prefs());
    Analytics_LVL_Data_sent_Manager* analytics = Analytics_LVL_Data_sent_Manager::instance.get();
    if (isPlayerWin) {
        if (Sound_Manager::instance) Sound_Manager::instance->LEVEL_Win_Sound();
        if (analytics) analytics->SentLevelCompleteData(level);
    } else {
        if (Sound_Manager::instance) Sound_Manager::instance->LEVEL_Fail_Sound();
        if (analytics) analytics->SentLevelFailData(level);
    }
    // Multiplied before the panel opens, so the double-up on the panel starts from it.
    playersRewardAfterLevelCompleteOrFail = SaturatingProduct(playersRewardAfterLevelCompleteOrFail, level);
    log((isPlayerWin ? "Win Reward : " : "Loss Reward : ") + std::to_string(playersRewardAfterLevelCompleteOrFail));
    show(levelComplete, isPlayerWin);
    show(levelFail, !isPlayerWin);
}

void ZEV_UIManager::NextAndRestartBtnClick(bool isWin) {
    // One collect per level: a second press before the reload would pay again and queue a second load.
    if (rewardCollected_) return;
    rewardCollected_ = true;
    if (Sound_Manager::instance) Sound_Manager::instance->BT_CLICK_Sound();
    show(moneyCollectAnimObject, true);
    // The whole reward is credited here; the coin effect only shows it.
    if (MoneyAndUpgradeManager::instance)
        MoneyAndUpgradeManager::instance->AddMoneyInAccountAndSetUI(playersRewardAfterLevelCompleteOrFail);
    if (isWin)
        invoke(&ZEV_UIManager::NextLevelAfterMoneyCollect, 2.5);
    else
        invoke(&ZEV_UIManager::RestartLevelAfterMoneyCollect, 2.5);
}

void ZEV_UIManager::NextLevelAfterMoneyCollect() {
    LVL_Increase();
    world().load_scene(kGameScene);
}

void ZEV_UIManager::RestartLevelAfterMoneyCollect() {
    // No counter changes: the same crime scene, entry and level number come back.
    world().load_scene(kGameScene);
}

void ZEV_UIManager::LVL_Increase() {
    // Both counters in one save: a kill in between must not move the crime scene without the level.
    const engine::PrefsGroup together(prefs());
    // The environment manager wraps the index back to the first crime scene at the next load.
    if (EnvironmentManager::instance)
        prefs().set_int(EnvironmentManager::ENVIRONMENT_PREFS,
                        NextCount(prefs().get_int(EnvironmentManager::ENVIRONMENT_PREFS)));
    prefs().set_int(kDisplayLevelNumber, CurrentLevelNumber(prefs()));
}
