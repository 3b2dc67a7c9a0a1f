// The end of a level: the win and lose panels with their money label, the
// double-up row and the collect button, and the coin animation shown when the
// reward is collected.

#include <array>
#include <string>

#include "content/game_scene/game_scene_builders.hpp"
#include "content/game_scene/scene_builder_util.hpp"
#include "engine/ui/ui.hpp"
#include "engine/world.hpp"
#include "game/core/zev_ui_manager.hpp"
#include "game/economy/money_and_upgrade_manager.hpp"
#include "game/economy/reward_effects.hpp"

namespace content::scene {

namespace {

using engine::UiRect;

constexpr Color kCard{0.12f, 0.14f, 0.2f, 0.97f};
constexpr Color kButton{0.2f, 0.55f, 0.95f, 1.0f};

// One of the two end panels. `won` picks the title, the money label's name and the button.
GameObject* build_end_panel(engine::World& w, GameObject* canvas, bool won) {
    GameObject* panel =
        make_image(w, canvas, won ? "levelComplete" : "levelFail", UiRect::full(), {0, 0, 0, 0.65f});
    GameObject* card = make_image(w, panel, "Card", UiRect::centered(920, 1240), kCard);
    make_label(w, card, "Title", UiRect::at(0, 50, 920, 140), won ? "Level Complete" : "Level Failed", 80);
    make_image(w, card, "MoneyIcon", UiRect::at(300, 230, 70, 70), {1, 1, 1, 1}, "coin", false);
    GameObject* money = make_label(w, card, won ? "playerMoneyWinPopupTXT" : "playerMoneyLosePopupTXT",
                                   UiRect::at(380, 225, 300, 80), "", 52, engine::HorizontalAlign::Left);
    // The money account writes the balance here.
    if (GameObject* holder = w.find("MoneyAndUpgradeManager")) {
        if (auto* account = holder->get<MoneyAndUpgradeManager>()) {
            (won ? account->playerMoneyWinPopupTXT : account->playerMoneyLosePopupTXT) =
                money->get<engine::Label>();
        }
    }

    // The double-up row: seven multipliers lit one after the other. The game
    // lights one by hiding its image, so each image is a shade over a bright
    // slot of the backdrop row beneath.
    GameObject* backdrop = make_group(w, card, "DoubleUpBackdrop", UiRect::at(40, 380, 840, 120));
    GameObject* row = make_group(w, card, "DoubleUpRow", UiRect::at(40, 380, 840, 120));
    const std::array<const char*, 7> factors = {"x2", "x3", "x4", "x5", "x4", "x3", "x2"};
    for (size_t i = 0; i < factors.size(); ++i) {
        const UiRect slot = UiRect::at(120.0f * static_cast<float>(i), 0, 110, 110);
        GameObject* lit =
            make_image(w, backdrop, "Lit_" + std::to_string(i + 1), slot, {1.0f, 0.95f, 0.75f, 1}, "", false);
        make_image(w, lit, "Glow", UiRect::inset(8, 8, 8, 8), {1.0f, 0.7f, 0.1f, 1}, "", false);
        GameObject* image = make_image(w, row, "Multiplier_" + std::to_string(i + 1), slot,
                                       {0.55f, 0.42f, 0.15f, 1}, "", false);
        make_label(w, image, "Factor", UiRect::full(), factors[i], 44);
    }
    // The double-up runs while this panel is open; its button takes the multiple shown.
    auto* doubler = panel->add<DoubleUpRewardManager>();
    for (size_t i = 0; i < row->child_count(); ++i)
        if (auto* image = row->child(i)->get<engine::Image>()) doubler->rewardAnimImgs.push_back(image);
    engine::Ref<DoubleUpRewardManager> doubler_ref(doubler);
    GameObject* double_up =
        make_button(w, card, "DoubleUp_BTN", UiRect::at(210, 560, 500, 160), {0.95f, 0.6f, 0.15f, 1},
                    [doubler_ref] {
                        if (doubler_ref) doubler_ref->GetDoubleReward();
                    });
    GameObject* offered = make_label(w, double_up, "doubleUpReward", UiRect::inset(20, 10, 20, 10), "", 60);
    GameObject* collected = make_label(w, card, "playersAdReward", UiRect::at(0, 760, 920, 100), "", 64);
    doubler->doubleUpReward = offered->get<engine::Label>();
    doubler->playersAdReward = collected->get<engine::Label>();

    // Collects the reward: the next level after a win, the same level again after a loss.
    make_text_button(w, card, won ? "Next_BTN" : "Restart_BTN", UiRect::at(260, 980, 400, 160), kButton,
                     won ? "Collect" : "Collect & Retry", 52, [won] {
                         if (ZEV_UIManager::instance) ZEV_UIManager::instance->NextAndRestartBtnClick(won);
                     });
    panel->set_active(false);
    return panel;
}

GameObject* build_money_collect(engine::World& w, GameObject* canvas) {
    GameObject* coins = make_group(w, canvas, "moneyCollectAnimObject", UiRect::full());
    for (int i = 0; i < 10; ++i) {
        GameObject* coin = make_image(w, coins, "Coin_" + std::to_string(i),
                                      UiRect::at(420.0f + 25.0f * static_cast<float>(i % 5),
                                                 900.0f - 60.0f * static_cast<float>(i), 110, 110),
                                      {1, 1, 1, 1}, "coin", false);
        coin->set_active(false);
    }
    // Counts the collected reward up in coins when the collect button shows this object.
    auto* effect = coins->add<MoneyRewardEffect>();
    for (size_t i = 0; i < coins->child_count(); ++i) effect->Anim_IMG_obj.push_back(coins->child(i));
    coins->set_active(false);
    return coins;
}

}  // namespace

void build_verdict_panels(engine::World& w, GameObject* canvas, ZEV_UIManager& ui) {
    ui.levelComplete = build_end_panel(w, canvas, true);
    ui.levelFail = build_end_panel(w, canvas, false);
    ui.moneyCollectAnimObject = build_money_collect(w, canvas);
}

}  // namespace content::scene
