// Letting a lying person go or making them confess: the chosen line is spoken,
// and once it has ended the person's interrogation ends (let go, mark 2) or
// the confession panel opens (mark 1).

#include "engine/ui/ui.hpp"
#include "game/audio/sound_manager.hpp"
#include "game/characters/people_own_behavior.hpp"
#include "game/core/scene_contract.hpp"
#include "game/core/zev_game_manager.hpp"
#include "game/core/zev_ui_manager.hpp"
#include "game/speech/speech_wait.hpp"

namespace {

// The mark of the question just lied about (the judgement has already moved questionCTR on).
void MarkQuestionLiedAbout(int mark) {
    // questionCTR is already one past the lie, so a counter of 3 marks entry 2. A counter of 0 or
    // a missing game manager gives -1, and the check below then leaves every mark as it was.
    ZEV_GameManager* gm = ZEV_GameManager::instance.get();
    SelectionData* marks = gm ? gm->CurrentSelection() : nullptr;
    const int index = gm ? gm->questionCTR - 1 : -1;
    if (!marks || index < 0 || index >= static_cast<int>(marks->selectionDataInfo.size())) return;
    marks->selectionDataInfo[static_cast<size_t>(index)].selectionQuestionStatus = mark;
}

// Reads the caption off the button itself, so the line spoken is the one shown; a missing label
// yields an empty string.
std::string ButtonLine(const engine::Ref<engine::GameObject>& button, const contract::ChildPath& path) {
    engine::GameObject* label_object = contract::find(button.get(), path);
    auto* label = label_object ? label_object->get<engine::Label>() : nullptr;
    return label ? label->text() : std::string();
}

}  // namespace

void ZEV_UIManager::LetThemGoButtonClick() {
    log("Let Them Go");
    if (Sound_Manager::instance) Sound_Manager::instance->BT_CLICK_Sound();
    EnableButtonComponent(wrongAnsPanel.get(), false);
    SpeakLineIfSoundOn(ButtonLine(letThemGo_BTN, contract::kLetGoLabel));
    start_routine(LetThemGoAfterTTSComplete());
}

// Polls once a second: each pass waits, then either hands over to a fresh copy of itself or
// carries on. A line that ends 2.3 seconds after the press is noticed on the pass at 3.
engine::Routine ZEV_UIManager::LetThemGoAfterTTSComplete() {
    co_await engine::Wait(1.0);
    if (!IsSpeechWaitOver()) {
        start_routine(LetThemGoAfterTTSComplete());
        co_return;
    }
    EnableAndDisableWrongAnswerPanel(false);
    // Only the face and the mark need the game manager; without it the panels still change, so the
    // interrogation can end.
    if (ZEV_GameManager* gm = ZEV_GameManager::instance.get()) {
        if (engine::GameObject* person = gm->GetTheCurrentPlayer())
            if (auto* face = person->get<PeopleOwnBehavior>()) face->SetFacialExpression(8);
        MarkQuestionLiedAbout(2);
    }
    CongratulationPanelOpenAndClose(true, true);
}

void ZEV_UIManager::MakeItConfessToPeopleButtonClick() {
    log("Make It Confess To People");
    if (Sound_Manager::instance) Sound_Manager::instance->BT_CLICK_Sound();
    EnableButtonComponent(wrongAnsPanel.get(), false);
    SpeakLineIfSoundOn(ButtonLine(makeItConfess_BTN, contract::kConfessLabel));
    start_routine(MakeItConfessAfterTTSComplete());
}

// The same one-second polling as for letting go, but a missing game manager ends it here, with the
// wrong-answer panel still up and no confession opened.
engine::Routine ZEV_UIManager::MakeItConfessAfterTTSComplete() {
    co_await engine::Wait(1.0);
    if (!ZEV_GameManager::instance) co_return;
    if (!IsSpeechWaitOver()) {
        start_routine(MakeItConfessAfterTTSComplete());
        co_return;
    }
    EnableAndDisableWrongAnswerPanel(false);
    // Activating the panel also enables its Tap_Slider_Logic, which sets the tap bar back to 0 and
    // shows the tap hint.
    EnableAndDisableConfessPeoplePanel(true);
    MarkQuestionLiedAbout(1);
}

// Hiding the panel also disables the tapping game on it, which puts away the weapons and stops any
// shock sparks.
void ZEV_UIManager::EnableAndDisableConfessPeoplePanel(bool flag) {
    if (confessPeoplePanel) confessPeoplePanel->set_active(flag);
}
