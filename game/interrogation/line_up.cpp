// The line-up of the three persons in the interrogation room: the heading,
// the close view of one person, the walk to the chair, the start of the
// questioning, the approach panel and the return after an interrogation.

#include <string>
#include <vector>

#include "engine/physics/collider.hpp"
#include "engine/tween/tweens.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/toggle.hpp"
#include "game/audio/sound_manager.hpp"
#include "game/characters/offset_move.hpp"
#include "game/characters/people_own_behavior.hpp"
#include "game/core/scene_contract.hpp"
#include "game/core/zev_game_manager.hpp"
#include "game/core/zev_ui_manager.hpp"

namespace {

// Index into the camera spots, counted from 0. Persons 1 to 3 take spots 0 to 2 through
// FocusCameraTrue, so the room's shared views have to stay above those.
constexpr int kLineUpView = 4;
constexpr int kChairView = 5;
constexpr double kApproachHideDelay = 0.3;
// Runs from the same moment as the hide delay, so the tap prompt comes 0.7 seconds after the
// approach panel is gone.
constexpr double kApproachQuestioningDelay = 1.0;

void show(const engine::Ref<engine::GameObject>& object, bool flag) {
    if (object) object->set_active(flag);
}

void click_sound() {
    if (Sound_Manager::instance) Sound_Manager::instance->BT_CLICK_Sound();
}

engine::ToggleGroup* approach_group(engine::GameObject* panel) {
    engine::GameObject* holder = contract::find(panel, contract::kApproachToggles);
    return holder ? holder->get<engine::ToggleGroup>() : nullptr;
}

}  // namespace

// Switches only the colliders, so the persons stay visible. Empty slots and persons without a box
// collider are skipped.
void ZEV_GameManager::EnableAndDisablePeoplesCollider(bool flag) {
    for (auto& person : investigationPeople) {
        if (!person) continue;
        if (auto* collider = person->get<engine::BoxCollider>()) collider->set_enabled(flag);
    }
}

// Opening prepares the whole line-up screen: tap prompt off, heading on, colliders on. The
// clipboard itself appears only once all the interrogations are done. Closing hides the clipboard
// and leaves the heading and colliders as they are, so callers set those themselves.
void ZEV_UIManager::EnableAndDisableClipBoardPanel(bool flag) {
    if (!flag) {
        show(clipBoardPanel, false);
        return;
    }
    SetListenerAndSetTextOnTapPanel(false, 0, "");
    show(headingForInvestigator, true);
    ZEV_GameManager* game = ZEV_GameManager::instance.get();
    if (!game) return;

    engine::GameObject* labelObject = contract::find(headingForInvestigator.get(), contract::kHeadingLabel);
    engine::Label* heading = labelObject ? labelObject->get<engine::Label>() : nullptr;
    if (game->IsAllPeoplesInvestigationIsDoneOrNot()) {
        if (heading) heading->set_text("Dornavel ?");
        show(clipBoardPanel, true);
    } else {
        if (heading) heading->set_text("Select to interrogate");
    }
    // Reached in both cases, so a caller that wants the persons untouchable must switch the
    // colliders off after this call, as ClickCloseBTN does.
    game->EnableAndDisablePeoplesCollider(true);
}

// True enters the close view of a person and false returns to the line-up. FocusCameraTrue calls
// it with true after setting the camera and currentCamId; the continue button of the
// congratulation panel ends with false.
void ZEV_UIManager::ClickCloseBTN(bool flag) {
    ZEV_GameManager* game = ZEV_GameManager::instance.get();
    if (flag) {
        CheckLeftRightButton(false);
        CheckLeftRightButton(true);
        show(camFocusPanel, true);
        start_routine(EnableAndDisableInterrogatePeoplePanel(false));
        show(headingForInvestigator, false);
        EnableAndDisableClipBoardPanel(true);
        if (!game) return;
        // Has to follow the clipboard call, which has just switched the colliders on.
        game->EnableAndDisablePeoplesCollider(false);
        if (game->IsAllPeoplesInvestigationIsDoneOrNot()) {
            // Everyone has been heard: the clipboard is read and the guilty one named.
            show(guilty_BTN, true);
            return;
        }
        show(select_BTN, true);
        // While someone is still to be heard, the close view leads straight into the walk to the
        // chair, without waiting for a press of the button. That call also hides the focus panel
        // and heading shown above.
        SelectPeopleForInvestigationAndPeopleSitOnChair();
        return;
    }

    click_sound();
    show(camFocusPanel, false);
    show(select_BTN, false);
    show(guilty_BTN, false);
    start_routine(EnableAndDisableInterrogatePeoplePanel(true));
    show(headingForInvestigator, true);  // the text stays as it was
    EnableAndDisableClipBoardPanel(false);
    if (!game) return;

    game->SetCameraAsPerView(kLineUpView);
    game->EnableAndDisablePeoplesCollider(true);
    // The walk to the chair left only the current person active, so the others are brought back
    // here.
    for (auto& person : game->investigationPeople) show(person, true);
    // Only the rows on screen lose their marks; the catalogue keeps them for the next focus.
    if (engine::GameObject* rows = contract::find(clipBoardPanel.get(), contract::kClipboardRows))
        for (size_t i = 0; i < rows->child_count(); ++i)
            game->SetQuestionsStatus(contract::find(rows->child(i), contract::kRowMarks), 0);
    engine::GameObject* person = game->GetTheCurrentPlayer();
    if (auto* behaviour = person ? person->get<PeopleOwnBehavior>() : nullptr)
        behaviour->SetFacialExpression(0);
}

// Clears the room except for the current person and starts the walk clip and the walk tween
// together. The questioning does not begin here: SitPeopleOnChair runs when the tween completes.
void ZEV_UIManager::SelectPeopleForInvestigationAndPeopleSitOnChair() {
    click_sound();
    ZEV_GameManager* game = ZEV_GameManager::instance.get();
    if (!game) return;

    for (auto& person : game->investigationPeople) show(person, false);
    // The loop has hidden this person too, so the object is activated again before its clip and
    // tween start.
    engine::GameObject* person = game->GetTheCurrentPlayer();
    if (person) person->set_active(true);

    game->PlayAnimationOfPeople(person, contract::clip::WALK);
    if (engine::GameObject* body = contract::find(person, contract::kPersonBody)) {
        // The walk's end seats the person. The callback is set on every walk, so a walk
        // that was rewound at the end of an interrogation seats the person again when
        // replayed; only the first "Walk_1" tween carries it, so one arrival seats once.
        std::vector<engine::Tween*> walks = engine::Tweens::find(*body, "Walk_1");
        if (!walks.empty())
            walks.front()->on_complete = [] {
                // The manager is looked up on arrival rather than captured, so a walk that ends
                // after the manager is gone does nothing.
                if (ZEV_UIManager* ui = ZEV_UIManager::instance.get()) ui->SitPeopleOnChair();
            };
        engine::Tweens::play(*body, "Walk_1");
    }

    EnableAndDisableClipBoardPanel(false);
    show(camFocusPanel, false);
    show(headingForInvestigator, false);
    game->SetCameraAsPerView(kChairView);
}

void ZEV_UIManager::SelectPeopleForInvestigation() {
    ZEV_GameManager* game = ZEV_GameManager::instance.get();
    if (!game) return;
    // Each person starts at the first question. A counter left at 4 by the previous person would
    // equal the count of another person with 4 questions, and the question panel would report the
    // questions as over at once.
    game->questionCTR = 0;
    SetListenerAndSetTextOnTapPanel(true, 1, "Tap To Continue");
}

// Opening has no wait and finishes in one go; closing keeps the panel on screen for 0.3 seconds
// more, so the chosen toggle can be seen.
engine::Routine ZEV_UIManager::EnableAndDisableInvestigatorApproachPanel(bool flag) {
    if (flag) {
        if (engine::ToggleGroup* group = approach_group(investigatorApproachSelection.get()))
            group->allow_switch_off = true;
        show(investigatorApproachSelection, true);
        co_return;
    }
    co_await engine::Wait(kApproachHideDelay);
    show(investigatorApproachSelection, false);
}

void ZEV_UIManager::GetSelectedToggleName(const std::string& /*_approachName*/) {
    // The approach chosen does not change the questioning.
    if (engine::ToggleGroup* group = approach_group(investigatorApproachSelection.get()))
        group->allow_switch_off = false;
    start_routine(EnableAndDisableInvestigatorApproachPanel(false));
    // Started alongside the hide routine, not after it: the order of the two rests only on their
    // delays.
    invoke(&ZEV_UIManager::SelectPeopleForInvestigation, kApproachQuestioningDelay);
}

// Marks the current person as interrogated and undoes the chair scene: idle clip, walk rewound,
// machine and verdict reset. ClickCloseBTN comes last because it restores the camera, the other
// persons and the colliders for the next choice.
void ZEV_UIManager::CongratulationPanelContinueButtonClick() {
    click_sound();
    CongratulationPanelOpenAndClose(false, true);

    if (ZEV_GameManager* game = ZEV_GameManager::instance.get()) {
        engine::GameObject* person = game->GetTheCurrentPlayer();
        if (auto* behaviour = person ? person->get<PeopleOwnBehavior>() : nullptr)
            behaviour->myInterrogation = true;
        game->PlayAnimationOfPeople(person, contract::clip::IDLE);
        // Back to the line-up at once.
        if (engine::GameObject* body = contract::find(person, contract::kPersonBody))
            engine::Tweens::rewind(*body);
        game->start_routine(game->ChangeParentOfZirozUvoruredBalt(false));
        game->SetLyingOrNot(0);
        game->PinAnimationStartAndStop(false);
        engine::GameObject* machine = game->zirozUvoruredAnimation.get();
        if (auto* paper = machine ? machine->get<Offset_Move>() : nullptr) paper->set_enabled(false);
    }

    // currentCamId counts persons from 1 while the markers are children counted from 0, so person
    // 2 lights child 1. The check keeps 0 from wrapping to a huge index in the cast.
    if (currentCamId >= 1)
        if (engine::GameObject* marker =
                interrogateDonePanel ? interrogateDonePanel->child(static_cast<size_t>(currentCamId - 1))
                                     : nullptr)
            marker->set_active(true);
    ClickCloseBTN(false);
}
