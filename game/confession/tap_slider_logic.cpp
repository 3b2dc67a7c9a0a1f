#include "game/confession/tap_slider_logic.hpp"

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

constexpr const char* kLeftPunch = "Left_Punch";
constexpr const char* kRightPunch = "Right_Punch";
constexpr const char* kWeaponHit = "Weapon Hit";
constexpr const char* kShockHand = "ShockHand";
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

bool Tap_Slider_Logic::IsAnyAnimationIsRunningOrNot() {
    return !(playing(leftHand, kLeftPunch) || playing(rightHand, kRightPunch) ||
             playing(weaponHit, kWeaponHit) || playing(ShockHit, kShockHand));
}

void Tap_Slider_Logic::Clicking() {
    ZEV_UIManager* ui = ZEV_UIManager::instance.get();
    if (!ui) return;
    // A new strike only once the selected weapon's last one has finished.
    switch (ui->selectedWeapon) {
        case 0:
            if (playing(leftHand, kLeftPunch) || playing(rightHand, kRightPunch)) return;
            break;
        case 1:
            if (playing(weaponHit, kWeaponHit)) return;
            break;
        case 2:
            if (playing(ShockHit, kShockHand)) return;
            break;
        case 3:
            if (playing(HammerHit, kWeaponHit)) return;
            break;
        default:
            return;
    }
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

    ObjectRef* striker = nullptr;
    const char* clip = nullptr;
    float speed = 0;  // 0: the clip keeps its speed
    double delay = 0;
    const char* reaction = contract::clip::HIT_1;
    switch (weapon) {
        case 0:
            if (random().range(0, 2) == 1) {
                striker = &leftHand;
                clip = kLeftPunch;
                reaction = contract::clip::HIT_2;
            } else {
                striker = &rightHand;
                clip = kRightPunch;
            }
            delay = 0.2;
            break;
        case 1:
            striker = &weaponHit;
            clip = kWeaponHit;
            speed = 0.5f;
            delay = 0.3;
            break;
        case 2:
            striker = &ShockHit;
            clip = kShockHand;
            speed = 4.0f;
            delay = 0.1;
            reaction = contract::clip::ELECTRIC_SHOCK;
            break;
        case 3:
            striker = &HammerHit;
            clip = kWeaponHit;
            speed = 0.5f;
            delay = 0.3;
            break;
        default:
            co_return;
    }
    if (engine::Animation* animation = *striker ? (*striker)->get<engine::Animation>() : nullptr) {
        if (speed > 0) animation->set_speed(clip, speed);
        animation->play();
    }

    co_await engine::Wait(delay);

    const bool electric = weapon == 2;
    if (electric) {
        if (ZEV_GameManager* gm = ZEV_GameManager::instance.get(); gm && gm->shockParticle) {
            gm->shockParticle->set_active(true);
            if (auto* sparks = gm->shockParticle->get<engine::ParticleSystem>()) sparks->play();
        }
        start_routine(FalseShock());
    }
    PunchingThroughSelectedWeapon(reaction, electric);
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
