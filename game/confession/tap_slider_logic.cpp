#include "game/confession/tap_slider_logic.hpp"

#include <array>

#include "engine/animation/animation.hpp"
#include "engine/json.hpp"
#include "engine/particles/particle_system.hpp"
#include "engine/random.hpp"
#include "game/audio/sound_manager.hpp"
#include "game/characters/people_own_behavior.hpp"
#include "game/core/scene_contract.hpp"
#include "game/core/zev_game_manager.hpp"
#include "game/core/zev_ui_manager.hpp"

namespace {

using ObjectRef = engine::Ref<engine::GameObject>;

// A swing of a weapon's model and the person's clip when it lands.
struct Strike {
    ObjectRef Tap_Slider_Logic::*model;
    const char* clip;
    const char* reaction;
};

// One row per weapon, in the order of the weapon strip.
struct Weapon {
    // The fists swing one of two hands, the left one time in two; every other weapon has one strike.
    std::array<Strike, 2> strikes;
    size_t strikeCount;
    float clipSpeed;     // 0: the clip keeps its own speed
    double strikeDelay;  // from the swing to the hit
    // A shock: sparks and a glow for a while, and the electric sound in place of the two hit sounds.
    bool electric;
    // While its strike plays the weapon cannot be changed (the hammer's swing is let through).
    bool holdsTheWeapon;
};

constexpr std::array<Weapon, 4> kWeapons{{
    {{{{&Tap_Slider_Logic::rightHand, contract::strike::RIGHT_PUNCH, contract::clip::HIT_1},
       {&Tap_Slider_Logic::leftHand, contract::strike::LEFT_PUNCH, contract::clip::HIT_2}}},
     2,
     0.0f,
     0.2,
     false,
     true},
    {{{{&Tap_Slider_Logic::weaponHit, contract::strike::WEAPON_HIT, contract::clip::HIT_1}}},
     1,
     0.5f,
     0.3,
     false,
     true},
    {{{{&Tap_Slider_Logic::ShockHit, contract::strike::SHOCK_HAND, contract::clip::ELECTRIC_SHOCK}}},
     1,
     4.0f,
     0.1,
     true,
     true},
    {{{{&Tap_Slider_Logic::HammerHit, contract::strike::WEAPON_HIT, contract::clip::HIT_1}}},
     1,
     0.5f,
     0.3,
     false,
     false},
}};

const Weapon* weapon_row(int index) {
    return index >= 0 && static_cast<size_t>(index) < kWeapons.size() ? &kWeapons[static_cast<size_t>(index)]
                                                                      : nullptr;
}
constexpr double kTapHintSeconds = 2.0;
constexpr double kShockGlowSeconds = 1.5;

bool playing(const engine::Ref<engine::GameObject>& holder, const char* clip) {
    engine::Animation* animation = holder ? holder->get<engine::Animation>() : nullptr;
    return animation && animation->is_playing(clip);
}

void show_only_weapon(ZEV_GameManager& game, int index) {
    engine::GameObject* weapons = game.confessWeaponParentObj.get();
    if (!weapons) return;
    for (size_t i = 0; i < weapons->child_count(); ++i) weapons->child(i)->set_active(false);
    if (index >= 0)
        if (engine::GameObject* chosen = weapons->child(static_cast<size_t>(index))) chosen->set_active(true);
}

// The bruise level for the bar value when a hit lands; -1 between the bands.
int bruise_level(float bar) {
    if (bar > 0 && bar < 20) return 0;
    if (bar > 21 && bar < 40) return 1;
    if (bar > 41 && bar < 60) return 2;
    if (bar > 61 && bar < 80) return 3;
    if (bar > 81 && bar < 100) return 4;
    return -1;
}

// Stops the shock's sparks and hides them.
void put_shock_out(ZEV_GameManager& game) {
    if (!game.shockParticle) return;
    if (auto* sparks = game.shockParticle->get<engine::ParticleSystem>()) sparks->stop();
    game.shockParticle->set_active(false);
}

}  // namespace

void Tap_Slider_Logic::on_enable() {
    if (ZEV_GameManager* game = ZEV_GameManager::instance.get())
        if (game->confessWeaponParentObj) game->confessWeaponParentObj->set_active(true);
    if (Clicker) Clicker->set_value(0);
    if (TapIMG) TapIMG->set_active(true);
    start_routine(DisableTapImage());
}

void Tap_Slider_Logic::on_disable() {
    ZEV_GameManager* game = ZEV_GameManager::instance.get();
    if (!game) return;
    if (game->confessWeaponParentObj) game->confessWeaponParentObj->set_active(false);
    // The shock's end is abandoned with the panel; its sparks must not stay on in the room.
    put_shock_out(*game);
}


engine::Routine Tap_Slider_Logic::DisableTapImage() {
    co_await engine::Wait(kTapHintSeconds);
    if (TapIMG) TapIMG->set_active(false);
}

namespace {

bool swinging(const Tap_Slider_Logic& taps, const Weapon& weapon) {
    for (size_t i = 0; i < weapon.strikeCount; ++i)
        if (playing(taps.*weapon.strikes[i].model, weapon.strikes[i].clip)) return true;
    return false;
}

}  // namespace

bool Tap_Slider_Logic::IsAnyAnimationIsRunningOrNot() {
    for (const Weapon& weapon : kWeapons)
        if (weapon.holdsTheWeapon && swinging(*this, weapon)) return false;
    return true;
}

void Tap_Slider_Logic::Clicking() {
    ZEV_UIManager* ui = ZEV_UIManager::instance.get();
    if (!ui) return;
    // A new strike only once the selected weapon's last one has finished.
    const Weapon* weapon = weapon_row(ui->selectedWeapon);
    if (!weapon || swinging(*this, *weapon)) return;
    ClickingThroughSelectedWeapon();
}

void Tap_Slider_Logic::ClickingThroughSelectedWeapon() {
    const int points = random().range(15, 20);
    if (Clicker) Clicker->set_value(Clicker->value() + static_cast<float>(points));
    start_routine(StartPunching());
    if (Clicker && Clicker->value() == kBarFull)
        if (ZEV_UIManager* ui = ZEV_UIManager::instance.get())
            // Runs here, not on the interface manager: hiding this panel drops the copies still waiting.
            start_routine(ui->SetAnswerOnPeoplesBubble(false));
}

engine::Routine Tap_Slider_Logic::StartPunching() {
    ZEV_UIManager* ui = ZEV_UIManager::instance.get();
    ZEV_GameManager* game = ZEV_GameManager::instance.get();
    if (!ui || !game) co_return;
    const int weapon = ui->selectedWeapon;
    show_only_weapon(*game, weapon);

    const Weapon* row = weapon_row(weapon);
    if (!row) co_return;
    const Strike& strike = row->strikes[row->strikeCount > 1 && random().range(0, 2) == 1 ? 1 : 0];
    const ObjectRef& model = this->*strike.model;
    if (engine::Animation* animation = model ? model->get<engine::Animation>() : nullptr) {
        if (row->clipSpeed > 0) animation->set_speed(strike.clip, row->clipSpeed);
        animation->play();
    }

    co_await engine::Wait(row->strikeDelay);

    if (row->electric) {
        if (ZEV_GameManager* gm = ZEV_GameManager::instance.get(); gm && gm->shockParticle) {
            gm->shockParticle->set_active(true);
            if (auto* sparks = gm->shockParticle->get<engine::ParticleSystem>()) sparks->play();
        }
        start_routine(FalseShock());
    }
    PunchingThroughSelectedWeapon(strike.reaction, row->electric);
}

void Tap_Slider_Logic::PunchingThroughSelectedWeapon(const std::string& animName, bool electric) {
    ZEV_GameManager* game = ZEV_GameManager::instance.get();
    if (!ZEV_UIManager::instance || !game) return;
    engine::GameObject* person = game->GetTheCurrentPlayer();

    if (Sound_Manager* sound = Sound_Manager::instance.get()) {
        sound->Vibrate_Hitting();
        if (electric) {
            sound->BT_Electric_CurrentSound();
        } else {
            sound->BT_Hit_Sound();
            sound->BT_CharacterHit_Sound();
        }
    }
    game->PlayAnimationOfPeople(person, animName);

    PeopleOwnBehavior* face = person ? person->get<PeopleOwnBehavior>() : nullptr;
    if (!face) return;
    start_routine(face->EyeRotate());
    const int level = bruise_level(Clicker ? Clicker->value() : 0.0f);
    if (level >= 0) face->SetHitDarks(level);
}

engine::Routine Tap_Slider_Logic::FalseShock() {
    co_await engine::Wait(kShockGlowSeconds);
    ZEV_GameManager* game = ZEV_GameManager::instance.get();
    if (!game) co_return;
    put_shock_out(*game);
    game->PlayAnimationOfPeople(game->GetTheCurrentPlayer(), contract::clip::SIT);
}

void Tap_Slider_Logic::describe_state(engine::Json& out) const {
    out["bar"] = Clicker ? Clicker->value() : 0.0f;
    out["hint"] = TapIMG && TapIMG->active_self();
}
