// What follows an answer: the wait for its speech, the lie detector's
// verdict, the next question or the wrong-answer panel with the investigator's
// two lines, and the person's body reactions meanwhile.

#include <array>
#include <cstdint>
#include <string>

#include "engine/animation/animation.hpp"
#include "engine/random.hpp"
#include "engine/ui/graphic.hpp"
#include "game/audio/sound_manager.hpp"
#include "game/characters/people_own_behavior.hpp"
#include "game/core/scene_contract.hpp"
#include "game/core/zev_game_manager.hpp"
#include "game/core/zev_ui_manager.hpp"
#include "game/speech/speech_wait.hpp"

namespace {

// Between the checks for the end of the answer's speech, and from the closed bubble to the verdict.
constexpr double kAnswerCompleteInterval = 1.0;

struct Reaction {
    const char* clip;
    int expression;
};

// Indexed by the drawn number; repeated rows make some reactions likelier.
constexpr std::array<Reaction, 6> kThinkingReactions{{
    {contract::clip::THINKING, 11},
    {contract::clip::THINKING_H_O_H, 7},
    {contract::clip::THINKING, 11},
    {contract::clip::THINKING_H_O_H, 7},
    {contract::clip::THINKING, 11},
    {contract::clip::ACKNOWLEDGING, 0},
}};

constexpr std::array<Reaction, 13> kAnswerReactions{{
    {contract::clip::ANGRY, 1},
    {contract::clip::CONFUSED_SAD, 10},
    {contract::clip::ANGRY, 1},
    {contract::clip::CONFUSED_SAD, 10},
    {contract::clip::ANGRY_REPLY, 9},
    {contract::clip::SHARP_LOOK, 8},
    {contract::clip::ANGRY_REPLY, 9},
    {contract::clip::SHARP_LOOK, 8},
    {contract::clip::SHOCKED_EXPRE, 6},
    {contract::clip::FEARED_CRY, 4},
    {contract::clip::SHOCKED_EXPRE, 6},
    {contract::clip::ARROGANT_EXPRE, 3},
    {contract::clip::BANGING_ON_TABLE, 2},
}};

struct InvestigatorLines {
    const char* makeItConfess;
    const char* letThemGo;
};

constexpr std::array<InvestigatorLines, 5> kInvestigatorLines{{
    {"Fine.. i will make you talk!", "Okay, Thank you for your time."},
    {"No, I know you are lying.", "Alright. You are free to go."},
    {"I know you are not telling the truth.", "Okay, I have no further questions."},
    {"Stop joking and answer my question", "Nice, I like it. You can go."},
    {"Don't mess with me, You are lying !", "Okay, You can leave!!"},
}};

void set_button_label(const engine::Ref<engine::GameObject>& button, const contract::ChildPath& path,
                      const char* text) {
    engine::GameObject* labelObject = contract::find(button.get(), path);
    if (auto* label = labelObject ? labelObject->get<engine::Label>() : nullptr) label->set_text(text);
}

// The person's question count; none without a level entry for the person.
size_t question_count(ZEV_GameManager& game) {
    const peoples* person = game.CurrentPeople();
    return person ? person->questions.size() : 0;
}

}  // namespace

// --- ZEV_GameManager ---

bool ZEV_GameManager::CheckAnswerIsCorrectOrNot() {
    if (levelDataRef.levelInfos.empty()) return false;
    peoples* person = CurrentPeople();
    // Nothing to judge without the question; the panel for a lie follows, as with no catalogue.
    if (!person || questionCTR < 0 || static_cast<size_t>(questionCTR) >= person->questions.size())
        return false;

    const bool notLying = RandomAns == person->questions[static_cast<size_t>(questionCTR)].mainAnswer;
    Sound_Manager* sound = Sound_Manager::instance.get();
    if (notLying) {
        SetLyingOrNot(1);
        if (sound) sound->BT_Not_Lying_Sound();
    } else {
        SetLyingOrNot(2);
        if (sound) {
            sound->BT_Lying_Sound();
            sound->Vibrate_Lying();
        }
    }
    if (static_cast<size_t>(questionCTR) < person->questions.size()) ++questionCTR;
    return notLying;
}

namespace {

template <size_t N>
void react(ZEV_GameManager& game, const std::array<Reaction, N>& table, std::string& lastPlayed) {
    const int32_t r = game.random().range(0, static_cast<int32_t>(N));
    engine::GameObject* person = game.GetTheCurrentPlayer();
    // Clips play on the person's first child; a reaction never cuts the last one short.
    engine::GameObject* body = contract::find(person, contract::kPersonBody);
    auto* animation = body ? body->get<engine::Animation>() : nullptr;
    if (animation && animation->is_playing(lastPlayed)) return;

    const Reaction& reaction = table[static_cast<size_t>(r)];
    game.PlayAnimationOfPeople(person, reaction.clip);
    if (auto* behaviour = person ? person->get<PeopleOwnBehavior>() : nullptr)
        behaviour->SetFacialExpression(reaction.expression);
    lastPlayed = reaction.clip;
}

}  // namespace

void ZEV_GameManager::ThinkingAnimation() {
    react(*this, kThinkingReactions, LastPlayedAnimationName);
}

void ZEV_GameManager::AngryAnimation() {
    react(*this, kAnswerReactions, LastPlayedAnimationName);
}

// --- ZEV_UIManager ---

engine::Routine ZEV_UIManager::AnswerCompleteProcess(bool isRandom, AnswerToken token) {
    co_await engine::Wait(kAnswerCompleteInterval);

    if (!IsSpeechWaitOver()) {
        // The answer is still being spoken.
        start_routine(AnswerCompleteProcess(isRandom, token));
        co_return;
    }

    EnableAndDisableAnswerPopupPanel(false);
    ZEV_GameManager* game = ZEV_GameManager::instance.get();
    if (!game) co_return;

    if (!isRandom) {
        // The truthful answer after a confession: on to the next question, if any.
        if (static_cast<size_t>(game->questionCTR) == question_count(*game))
            CongratulationPanelOpenAndClose(true, true);
        else
            SetListenerAndSetTextOnTapPanel(true, 2, "Tap To Continue");
        co_return;
    }

    game->EnableAndDisableLapsingOnPeoplesMouth(false);
    co_await engine::Wait(kAnswerCompleteInterval);

    game = ZEV_GameManager::instance.get();
    if (!game) co_return;
    const bool notLying = game->CheckAnswerIsCorrectOrNot();
    token.reset();  // judged: the next tap on the question is a new question

    if (notLying) {
        SetInvestigationQuestionOnUI();
        SelectionData* marks = game->CurrentSelection();
        const int32_t judged = game->questionCTR - 1;
        if (marks && judged >= 0 && static_cast<size_t>(judged) < marks->selectionDataInfo.size())
            marks->selectionDataInfo[static_cast<size_t>(judged)].selectionQuestionStatus = 1;
        co_return;
    }

    log("confess for Right Ans");
    EnableAndDisableQuestionPanel(false);
    EnableAndDisableWrongAnswerPanel(true);
}

void ZEV_UIManager::EnableAndDisableWrongAnswerPanel(bool flag) {
    if (!flag) {
        if (wrongAnsPanel) wrongAnsPanel->set_active(false);
        return;
    }
    EnableButtonComponent(wrongAnsPanel.get(), true);
    SetRandomTextOnWrongAnswerPanelBeforeOpen();
    if (wrongAnsPanel) wrongAnsPanel->set_active(true);
}

void ZEV_UIManager::SetRandomTextOnWrongAnswerPanelBeforeOpen() {
    const int32_t r = random().range(0, static_cast<int32_t>(kInvestigatorLines.size()));
    const InvestigatorLines& lines = kInvestigatorLines[static_cast<size_t>(r)];
    set_button_label(letThemGo_BTN, contract::kLetGoLabel, lines.letThemGo);
    set_button_label(makeItConfess_BTN, contract::kConfessLabel, lines.makeItConfess);
}
