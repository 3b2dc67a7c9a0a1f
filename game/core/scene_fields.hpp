/*
 * Pairs field names with member pointers, so that code can go through a manager's fields without
 * naming them one by one. The object tables are arrays, since their entries share one pointer
 * type; the state tables are tuples, since theirs mix data members and getters of different types.
 * describe walks a state table, reads each entry from the owner with std::invoke, passes the value
 * through state_value and stores it in the JSON under the entry's name. The describe_state methods
 * of both managers hand their own table to it, so a new state field is reported once it has a row
 * here.
 */
#pragma once
// The managers' fields by name, the other half of the scene contract
// (game/core/scene_contract.hpp). The scene binds each object field to an
// object named exactly as the field; the automation `state` reply reports each
// state field under its name, in table order. Content, the automation reply and
// the binding test all read these tables.

#include <array>
#include <functional>
#include <tuple>

#include "engine/json.hpp"
#include "game/core/zev_game_manager.hpp"
#include "game/core/zev_ui_manager.hpp"

namespace contract {

// A field by name: a data member, or a getter for state that is worked out.
template <class Member>
struct Field {
    // Written by hand beside the pointer, so the compiler cannot notice a name that differs from
    // its member; it serves as the JSON key in describe.
    const char* name;
    Member member;
};
// Lets Field{"name", &Owner::member} work out Member from the pointer, which the state tables rely
// on because they don't spell out the type of each entry.
template <class Member>
Field(const char*, Member) -> Field<Member>;

using GameObjectField = Field<engine::Ref<engine::GameObject> ZEV_GameManager::*>;
using UIObjectField = Field<engine::Ref<engine::GameObject> ZEV_UIManager::*>;

// --- objects the scene binds ---
inline constexpr std::array kGameManagerObjects = {
    GameObjectField{"questionParentTransform", &ZEV_GameManager::questionParentTransform},
    GameObjectField{"questionParentInClipboard", &ZEV_GameManager::questionParentInClipboard},
    GameObjectField{"suspectClickParticle", &ZEV_GameManager::suspectClickParticle},
    GameObjectField{"lyingBaltAnimation", &ZEV_GameManager::lyingBaltAnimation},
    GameObjectField{"zirozUvoruredAnimation", &ZEV_GameManager::zirozUvoruredAnimation},
    GameObjectField{"pin_1", &ZEV_GameManager::pin_1},
    GameObjectField{"pin_2", &ZEV_GameManager::pin_2},
    GameObjectField{"pin_3", &ZEV_GameManager::pin_3},
    GameObjectField{"confessWeaponParentObj", &ZEV_GameManager::confessWeaponParentObj},
    GameObjectField{"congratulationParticle", &ZEV_GameManager::congratulationParticle},
    GameObjectField{"jailParent", &ZEV_GameManager::jailParent},
    GameObjectField{"shockParticle", &ZEV_GameManager::shockParticle},
};

// The array's element type is deduced from its rows, so each must be a UIObjectField; a field that
// is not a Ref to a GameObject does not compile here and belongs in a state table.
inline constexpr std::array kUIManagerObjects = {
    UIObjectField{"tapToPanel", &ZEV_UIManager::tapToPanel},
    UIObjectField{"camFocusPanel", &ZEV_UIManager::camFocusPanel},
    UIObjectField{"headingForInvestigator", &ZEV_UIManager::headingForInvestigator},
    UIObjectField{"clipBoardPanel", &ZEV_UIManager::clipBoardPanel},
    UIObjectField{"investigationQuestionPanel", &ZEV_UIManager::investigationQuestionPanel},
    UIObjectField{"answerBubbleOfPeoplePanel", &ZEV_UIManager::answerBubbleOfPeoplePanel},
    UIObjectField{"wrongAnsPanel", &ZEV_UIManager::wrongAnsPanel},
    UIObjectField{"confessPeoplePanel", &ZEV_UIManager::confessPeoplePanel},
    UIObjectField{"interrogateDonePanel", &ZEV_UIManager::interrogateDonePanel},
    UIObjectField{"suspectPanel", &ZEV_UIManager::suspectPanel},
    UIObjectField{"congratulationPanel", &ZEV_UIManager::congratulationPanel},
    UIObjectField{"levelComplete", &ZEV_UIManager::levelComplete},
    UIObjectField{"levelFail", &ZEV_UIManager::levelFail},
    UIObjectField{"notEnoughMoney", &ZEV_UIManager::notEnoughMoney},
    UIObjectField{"investigatorApproachSelection", &ZEV_UIManager::investigatorApproachSelection},
    UIObjectField{"left_BTN", &ZEV_UIManager::left_BTN},
    UIObjectField{"right_BTN", &ZEV_UIManager::right_BTN},
    UIObjectField{"question_BTN", &ZEV_UIManager::question_BTN},
    UIObjectField{"select_BTN", &ZEV_UIManager::select_BTN},
    UIObjectField{"guilty_BTN", &ZEV_UIManager::guilty_BTN},
    UIObjectField{"letThemGo_BTN", &ZEV_UIManager::letThemGo_BTN},
    UIObjectField{"makeItConfess_BTN", &ZEV_UIManager::makeItConfess_BTN},
    UIObjectField{"suspectContent", &ZEV_UIManager::suspectContent},
    UIObjectField{"makeItConfessWeaponContent", &ZEV_UIManager::makeItConfessWeaponContent},
    UIObjectField{"suspectConfettiParent", &ZEV_UIManager::suspectConfettiParent},
    UIObjectField{"endInterrogateConfettiParent", &ZEV_UIManager::endInterrogateConfettiParent},
    UIObjectField{"moneyCollectAnimObject", &ZEV_UIManager::moneyCollectAnimObject},
    UIObjectField{"storyTellingPNL", &ZEV_UIManager::storyTellingPNL},
};

// --- state the automation reports ---
inline constexpr std::tuple kGameManagerState{
    Field{"questionCTR", &ZEV_GameManager::questionCTR},
    Field{"RandomAns", &ZEV_GameManager::RandomAns},
    Field{"isTTSRunning", &ZEV_GameManager::isTTSRunning},
    Field{"LastPlayedAnimationName", &ZEV_GameManager::LastPlayedAnimation},
    Field{"activeCameraSpot", &ZEV_GameManager::ActiveCameraSpot},
    Field{"detectorState", &ZEV_GameManager::DetectorState},
    Field{"people", &ZEV_GameManager::PeopleState},
};

// A row may name a data member or a getter, but a getter has to be const and callable without
// arguments, because describe sees the owner through a const reference and passes nothing else.
inline constexpr std::tuple kUIManagerState{
    Field{"currentCamId", &ZEV_UIManager::currentCamId},
    Field{"collectedSuspect", &ZEV_UIManager::collectedSuspect},
    Field{"playersRewardAfterLevelCompleteOrFail", &ZEV_UIManager::playersRewardAfterLevelCompleteOrFail},
    Field{"selectedWeapon", &ZEV_UIManager::selectedWeapon},
    Field{"allSuspectCollected", &ZEV_UIManager::allSuspectCollected},
    Field{"isAllSuspectCollected", &ZEV_UIManager::isAllSuspectCollected},
    Field{"answerPending", &ZEV_UIManager::AnswerPending},
};

// The flag is read through load() and reported as its current value. Being a non-template, this
// overload wins over the template below when both match equally well.
inline engine::Json state_value(const SpeechDoneFlag& flag) {
    return flag.load();
}
template <class Value>
engine::Json state_value(const Value& value) {
    // Relies on an implicit conversion to Json, so a field of a type without one stops the build
    // until it gets its own state_value overload. A getter that already returns Json, such as
    // PeopleState, passes through here too.
    return value;
}

// Writes every field of `table` from `owner` into `out`, in table order.
template <class Owner, class Table>
void describe(const Owner& owner, const Table& table, engine::Json& out) {
    // std::apply unpacks the tuple into a parameter pack, and the fold over the comma operator
    // runs the assignments from left to right. std::invoke reads a data member or calls a getter
    // with the same syntax, so a currentCamId of 2 ends as out["currentCamId"] = 2. Keys already
    // in `out` stay unless a row has the same name, in which case the row's value replaces the old
    // one.
    std::apply(
        [&](const auto&... field) {
            ((out[field.name] = state_value(std::invoke(field.member, owner))), ...);
        },
        table);
}

}  // namespace contract
