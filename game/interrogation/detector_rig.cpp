// The lie-detector rig: the person in focus, the chair, the belt, the pins,
// the scrolling paper and the detector's screen and ring light.

#include <initializer_list>
#include <string>

#include "engine/animation/animation.hpp"
#include "engine/assets/material.hpp"
#include "engine/tween/tweens.hpp"
#include "game/characters/offset_move.hpp"
#include "game/characters/people_own_behavior.hpp"
#include "game/characters/sprite_manager.hpp"
#include "game/core/environment_manager.hpp"
#include "game/core/scene_contract.hpp"
#include "game/core/zev_game_manager.hpp"
#include "game/core/zev_ui_manager.hpp"

namespace {

// The belt strapped to the seated person, and its rest place in the interrogation room.
constexpr engine::Vec3 kBeltAttachedPosition{0, 10, 0};
constexpr engine::Vec3 kBeltAttachedRotation{0, -90, 0};
constexpr engine::Vec3 kBeltRestPosition{-140, 60, 0};
constexpr engine::Vec3 kBeltRestRotation{0, -180, 0};
constexpr double kBeltDelay = 2.0;
constexpr double kStrapDelay = 0.2;
constexpr double kQuestioningDelay = 2.0;
constexpr double kMarkersDelay = 0.4;
// How often a queued clip looks again whether the last reaction has ended.
constexpr double kReactionRecheck = 0.5;

// All of a person's clips play on its first child, the body (contract::kPersonBody), whatever
// it is called: a walking body is told by its name.
engine::Animation* person_animation(engine::GameObject* person) {
    engine::GameObject* body = person ? person->child(0) : nullptr;
    return body ? body->get<engine::Animation>() : nullptr;
}

void place_belt(engine::GameObject& belt, engine::GameObject* parent, engine::Vec3 position,
                engine::Vec3 euler) {
    // The belt keeps its size wherever it hangs.
    if (parent) belt.set_parent(parent, engine::KeepWorld::Yes);
    belt.transform().position = position;
    belt.transform().euler = euler;
}

}  // namespace

engine::GameObject* ZEV_GameManager::GetTheCurrentPlayer() {
    // Callers run after a person has been focused; before that there is nobody.
    ZEV_UIManager* ui = ZEV_UIManager::instance.get();
    if (!ui) return nullptr;
    const int index = ui->currentCamId - 1;
    if (index < 0 || index >= static_cast<int>(investigationPeople.size())) return nullptr;
    return investigationPeople[static_cast<size_t>(index)].get();
}

void ZEV_GameManager::PlayAnimationOfPeople(engine::GameObject* _people, const std::string& keyName) {
    if (engine::Animation* animation = person_animation(_people)) animation->play(keyName);
}

engine::Routine ZEV_GameManager::playAnimEnumerator(engine::GameObject* _people, std::string keyName) {
    const engine::Ref<engine::GameObject> person(_people);
    for (;;) {
        engine::GameObject* body = person ? person->child(0) : nullptr;
        if (!body) co_return;
        // A walking person is never held back, and the walk is not a reaction to wait for.
        if (body->name() == "Walk") {
            PlayAnimationOfPeople(person.get(), keyName);
            co_return;
        }
        engine::Animation* animation = body->get<engine::Animation>();
        if (animation && animation->is_playing(LastPlayedAnimationName)) {
            co_await engine::Wait(kReactionRecheck);
            continue;
        }
        PlayAnimationOfPeople(person.get(), keyName);
        LastPlayedAnimationName = keyName;
        co_return;
    }
}

void ZEV_GameManager::SetLyingOrNot(int _val) {
    std::shared_ptr<engine::Texture> screen = noTexture;
    engine::Color ring{0.5f, 0.5f, 0.5f, 1.0f};  // neutral grey
    int state = 0;
    if (_val == 1) {
        screen = notLyingTex;
        ring = {0.0f, 1.0f, 0.0f, 1.0f};
        state = 1;
    } else if (_val == 2) {
        screen = lyingTex;
        ring = {1.0f, 0.0f, 0.0f, 1.0f};
        state = 2;
    }
    if (lyingOrNotMat) lyingOrNotMat->set_texture(engine::Material::kMainTexture, screen);
    if (lyingRingLightMat) lyingRingLightMat->set_color(engine::Material::kColor, ring);
    detectorState_ = state;
}

void ZEV_GameManager::PinAnimationStartAndStop(bool _start) {
    for (const ObjectRef* pin : {&pin_1, &pin_2, &pin_3}) {
        engine::Animation* animation = *pin ? (*pin)->get<engine::Animation>() : nullptr;
        if (!animation) continue;
        if (_start)
            animation->play();
        else
            animation->stop();
    }
}

engine::Routine ZEV_GameManager::ChangeParentOfZirozUvoruredBalt(bool flag) {
    if (flag) {
        co_await engine::Wait(kBeltDelay);
        // The person is looked up now, when the belt reaches the chair.
        engine::GameObject* anchor = nullptr;
        if (ZEV_UIManager::instance) {
            engine::GameObject* person = GetTheCurrentPlayer();
            auto* behaviour = person ? person->get<PeopleOwnBehavior>() : nullptr;
            if (behaviour) anchor = behaviour->ldm_MachineParent.get();
        }
        if (engine::GameObject* belt = lyingBaltAnimation.get())
            place_belt(*belt, anchor, kBeltAttachedPosition, kBeltAttachedRotation);

        co_await engine::Wait(kStrapDelay);
        if (engine::GameObject* belt = lyingBaltAnimation.get()) engine::Tweens::restart(*belt);
        co_return;
    }

    engine::GameObject* room = nullptr;
    if (EnvironmentManager* environments = EnvironmentManager::instance.get())
        if (!environments->environmentObjects.empty()) room = environments->environmentObjects.back().get();
    if (engine::GameObject* belt = lyingBaltAnimation.get())
        place_belt(*belt, room, kBeltRestPosition, kBeltRestRotation);
}

void ZEV_GameManager::EnableAndDisableLapsingOnPeoplesMouth(bool flag) {
    engine::GameObject* person = GetTheCurrentPlayer();
    auto* behaviour = person ? person->get<PeopleOwnBehavior>() : nullptr;
    engine::GameObject* mouth = behaviour ? behaviour->mouth.get() : nullptr;
    if (!mouth) return;
    SpriteManager* sprites = mouth->get<SpriteManager>();
    if (flag) {
        if (sprites) sprites->set_enabled(true);
        return;
    }
    // Off and on again stops the flip-book and leaves the last picture on the mouth.
    mouth->set_active(false);
    if (sprites) sprites->set_enabled(false);
    mouth->set_active(true);
}

void ZEV_UIManager::SitPeopleOnChair() {
    if (ZEV_GameManager* game = ZEV_GameManager::instance.get()) {
        game->PlayAnimationOfPeople(game->GetTheCurrentPlayer(), contract::clip::SIT_ON_CHAIR);
        game->start_routine(game->ChangeParentOfZirozUvoruredBalt(true));
        engine::GameObject* machine = game->zirozUvoruredAnimation.get();
        if (auto* paper = machine ? machine->get<Offset_Move>() : nullptr) paper->set_enabled(true);
        game->PinAnimationStartAndStop(true);
    }
    invoke(&ZEV_UIManager::SelectPeopleForInvestigation, kQuestioningDelay);
}

engine::Routine ZEV_UIManager::EnableAndDisableInterrogatePeoplePanel(bool flag) {
    if (flag) {
        co_await engine::Wait(kMarkersDelay);
        if (interrogateDonePanel) interrogateDonePanel->set_active(true);
    } else {
        if (interrogateDonePanel) interrogateDonePanel->set_active(false);
    }
}
