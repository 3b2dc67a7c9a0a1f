/*
 * Changes a person's look by swapping main textures on the face materials, and remembers the
 * expression and bruise codes for later readers. start sets the idle, unbruised face; on_enable
 * shows the child look that matches the stored environment. A tap takes the person's number from
 * the object's name and hands it to the game manager. The eye spin is a free-standing routine that
 * waits briefly, checks that the person still exists, then sets the punch face and turns both
 * eyes.
 */
#include "game/characters/people_own_behavior.hpp"

#include <charconv>
#include <cmath>
#include <string>
#include <string_view>

#include "engine/prefs/prefs_store.hpp"
#include "engine/tween/tweens.hpp"
#include "game/core/environment_manager.hpp"
#include "game/core/scene_contract.hpp"
#include "game/core/zev_game_manager.hpp"

namespace {

constexpr int kExpressionCount = 13;
constexpr int kPunchEffect = 5;
constexpr float kEyeSpinTarget = -1080.0f;  // three whole turns
constexpr float kEyeSpinSeconds = 1.5f;

// The second underscore-separated piece of a name as a decimal integer.
bool person_number_of(std::string_view name, int& out) {
    const size_t first = name.find('_');
    if (first == std::string_view::npos) return false;
    std::string_view piece = name.substr(first + 1);
    piece = piece.substr(0, piece.find('_'));
    if (piece.empty()) return false;
    const char* end = piece.data() + piece.size();
    auto [ptr, ec] = std::from_chars(piece.data(), end, out);
    // from_chars stops at the first character that is not a digit, so "3a" parses as 3 without an
    // error; comparing with the end rejects it. "Person_3_Old" gives 3.
    return ec == std::errc() && ptr == end;
}

void spin_eye(engine::GameObject* eye) {
    if (!eye) return;
    // The angle a previous spin left (-1080) is the same look as 0; starting from
    // there gives every blow its three turns instead of a spin of nothing.
    float& z = eye->transform().euler.z;
    // An eye stopped at -450 starts again from -90, since fmod keeps the sign.
    z = std::fmod(z, 360.0f);
    engine::rotate_local_z(*eye, kEyeSpinTarget, kEyeSpinSeconds);
}

engine::Routine EyeSpin(engine::Ref<PeopleOwnBehavior> self) {
    co_await engine::Wait(0.01);
    PeopleOwnBehavior* person = self.get();
    if (!person) co_return;
    person->SetFacialExpression(kPunchEffect);
    spin_eye(person->leftEye.get());
    spin_eye(person->rightEye.get());
}

}  // namespace

const PeopleOwnBehavior::TextureSet& PeopleOwnBehavior::ExpressionSet(int _index) const {
    switch (_index) {
        case 1:
            return Angry;
        case 2:
            return Begging;
        case 3:
            return Current;
        case 4:
            return Fearful;
        case 5:
            return PunchEffect;
        case 6:
            return Shocked;
        case 7:
            return Thinking;
        case 8:
            return Sarcastic;
        case 9:
            return Angry_New;
        case 10:
            return Sad;
        case 11:
            return Thinking_New;
        case 12:
            return Thank_you;
        default:
            return Idle;
    }
}

void PeopleOwnBehavior::SetFacialExpression(int _index) {
    const TextureSet& set = ExpressionSet(_index);
    for (size_t j = 0; j < FacialExpresionMat.size() && j < set.size(); ++j)
        if (FacialExpresionMat[j] && set[j]) FacialExpresionMat[j]->set_main_texture(set[j]);
    // A code outside the range is recorded as 0, matching the Idle set shown for it.
    // kExpressionCount must grow with the switch in ExpressionSet, or a new code 13 would show its
    // own face yet read back as 0.
    currentExpression_ = _index >= 0 && _index < kExpressionCount ? _index : 0;
}

void PeopleOwnBehavior::SetHitDarks(int _index) {
    const int level = _index >= 1 && _index <= 4 ? _index : 0;
    // Recorded before the checks below, so level 3 reads back as 3 even when a missing material or
    // texture leaves the face as it was.
    currentBruiseLevel_ = level;
    if (!FaceMat || level >= static_cast<int>(HitTextures.size())) return;
    if (auto& texture = HitTextures[static_cast<size_t>(level)]) FaceMat->set_main_texture(texture);
}

engine::Routine PeopleOwnBehavior::EyeRotate() {
    // Run on another object: the person may be gone by the time the wait is over.
    return EyeSpin(engine::Ref<PeopleOwnBehavior>(this));
}

void PeopleOwnBehavior::start() {
    SetFacialExpression(0);
    SetHitDarks(0);
}

void PeopleOwnBehavior::on_enable() {
    // The look for the stored environment: child e of the variant holder.
    engine::GameObject* holder = contract::find(&object(), contract::kPersonLooks);
    if (!holder) return;
    const size_t count = holder->child_count();
    // Stops short of the last child, whose active state is left alone: with four children, 0 to 2
    // are switched off. Writing i + 1 < count also keeps an empty holder out of the loop, where
    // the unsigned count - 1 would wrap around.
    for (size_t i = 0; i + 1 < count; ++i) holder->child(i)->set_active(false);
    const int environment = prefs().get_int(EnvironmentManager::ENVIRONMENT_PREFS);
    // A negative value would turn into a huge index in the cast below.
    if (environment < 0) return;
    if (engine::GameObject* look = holder->child(static_cast<size_t>(environment))) look->set_active(true);
}

void PeopleOwnBehavior::on_pointer_down() {
    int personNumber = 0;
    if (!person_number_of(object().name(), personNumber)) return;
    if (ZEV_GameManager* game = ZEV_GameManager::instance.get()) game->FocusCameraTrue(personNumber);
}
