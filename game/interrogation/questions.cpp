// The question panel and the person's answer bubble: asking the question,
// the wait while it is spoken, the drawn (or, after a confession, the truthful)
// answer and its speech.

#include <cstdint>
#include <string>

#include "engine/random.hpp"
#include "engine/tween/tweens.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/selectable.hpp"
#include "game/audio/sound_manager.hpp"
#include "game/characters/people_own_behavior.hpp"
#include "game/confession/tap_slider_logic.hpp"
#include "game/core/scene_contract.hpp"
#include "game/core/zev_game_manager.hpp"
#include "game/core/zev_ui_manager.hpp"
#include "game/speech/speech_wait.hpp"

namespace {

// Between the checks for the end of the question's speech.
constexpr double kAnswerCheckInterval = 2.0;
constexpr int kThinkingFace = 7;
constexpr int kFearfulFace = 4;

engine::Label* label_of(engine::GameObject* object) {
    return object ? object->get<engine::Label>() : nullptr;
}

bool in_range(int32_t index, size_t size) {
    return index >= 0 && static_cast<size_t>(index) < size;
}

void set_face(ZEV_GameManager& game, int expression) {
    engine::GameObject* person = game.GetTheCurrentPlayer();
    if (auto* behaviour = person ? person->get<PeopleOwnBehavior>() : nullptr)
        behaviour->SetFacialExpression(expression);
}

}  // namespace

// --- ZEV_GameManager ---

void ZEV_GameManager::GetAndSetQuestionOnQuestionPanel(engine::GameObject* _questionObject) {
    if (levelDataRef.levelInfos.empty()) return;
    peoples* person = CurrentPeople();
    if (!person) return;

    const size_t count = person->questions.size();
    if (static_cast<size_t>(questionCTR) != count) {
        if (!in_range(questionCTR, count)) return;
        if (engine::Label* label = label_of(contract::find(_questionObject, contract::kQuestionLabel)))
            label->set_text(person->questions[static_cast<size_t>(questionCTR)].mainQuestion);
        return;
    }

    log("Questions Over");
    if (ZEV_UIManager* ui = ZEV_UIManager::instance.get()) {
        ui->EnableAndDisableWrongAnswerPanel(false);
        ui->EnableAndDisableQuestionPanel(false);
        ui->CongratulationPanelOpenAndClose(true, true);
    }
}

void ZEV_GameManager::GetAndSetAnswerOnAnswerPopupPanel(engine::GameObject* _AnswerObject) {
    if (levelDataRef.levelInfos.empty()) return;
    peoples* person = CurrentPeople();
    if (!person || !in_range(questionCTR, person->questions.size())) return;
    const Question& question = person->questions[static_cast<size_t>(questionCTR)];
    // Every question has at least one answer; one without any has nothing to draw from.
    if (question.optionsOfQuestion.empty()) return;

    RandomAns = random().range(0, static_cast<int32_t>(question.optionsOfQuestion.size()));
    if (engine::Label* label = label_of(_AnswerObject))
        label->set_text(question.optionsOfQuestion[static_cast<size_t>(RandomAns)]);
}

void ZEV_GameManager::GetAndSetRightAnswerOnAnswerPopupPanel(engine::GameObject* _AnswerObject) {
    if (levelDataRef.levelInfos.empty()) return;
    peoples* person = CurrentPeople();
    // The judgement of the lie has already moved the counter past the question.
    const int32_t judged = questionCTR - 1;
    if (!person || !in_range(judged, person->questions.size())) return;
    const Question& question = person->questions[static_cast<size_t>(judged)];
    if (!in_range(question.mainAnswer, question.optionsOfQuestion.size())) return;
    if (engine::Label* label = label_of(_AnswerObject))
        label->set_text(question.optionsOfQuestion[static_cast<size_t>(question.mainAnswer)]);
}

// --- ZEV_UIManager ---

void ZEV_UIManager::EnableAndDisableQuestionPanel(bool flag) {
    if (!flag) {
        if (investigationQuestionPanel) investigationQuestionPanel->set_active(false);
        return;
    }
    SetListenerAndSetTextOnTapPanel(false, 0, "");
    SetInvestigationQuestionOnUI();
    // Filling may have ended the questioning; the panel it closed stays closed.
    if (ZEV_GameManager* game = ZEV_GameManager::instance.get()) {
        const peoples* person = game->CurrentPeople();
        if (person && static_cast<size_t>(game->questionCTR) == person->questions.size()) return;
    }
    EnableButtonComponent(investigationQuestionPanel.get(), true);
    if (investigationQuestionPanel) investigationQuestionPanel->set_active(true);
}

void ZEV_UIManager::SetInvestigationQuestionOnUI() {
    EnableButtonComponent(investigationQuestionPanel.get(), true);
    if (question_BTN) engine::Tweens::rewind(*question_BTN);
    if (ZEV_GameManager* game = ZEV_GameManager::instance.get())
        game->GetAndSetQuestionOnQuestionPanel(
            contract::find(investigationQuestionPanel.get(), contract::kQuestionButton));
}

void ZEV_UIManager::EnableButtonComponent(engine::GameObject* _panel, bool flag) {
    const contract::ChildPath& buttons =
        _panel == wrongAnsPanel.get() ? contract::kWrongAnswerButtons : contract::kQuestionButtons;
    engine::GameObject* holder = contract::find(_panel, buttons);
    if (!holder) return;
    for (size_t i = 0; i < holder->child_count(); ++i)
        if (auto* button = holder->child(i)->get<engine::Button>()) button->set_enabled(flag);
}

void ZEV_UIManager::ClickOnQuestionAndStartTTS() {
    // One answer per question: taps while it is on its way do nothing at all.
    if (AnswerPending()) return;
    if (Sound_Manager::instance) Sound_Manager::instance->BT_CLICK_Sound();
    if (question_BTN) engine::Tweens::play(*question_BTN);

    engine::Label* label = label_of(contract::find(question_BTN.get(), contract::kQuestionLabel));
    SpeakLineIfSoundOn(label ? label->text() : std::string());

    const auto token = std::make_shared<const bool>(true);
    pendingAnswer_ = token;
    start_routine(SetAnswerOnPeoplesBubble(true, token));
}

engine::Routine ZEV_UIManager::SetAnswerOnPeoplesBubble(bool isRandom, AnswerToken token) {
    const engine::Ref<ZEV_UIManager> self(this);
    co_await engine::Wait(kAnswerCheckInterval);
    if (!self) co_return;

    if (ZEV_GameManager* game = ZEV_GameManager::instance.get()) {
        set_face(*game, kThinkingFace);
        game->ThinkingAnimation();
    }

    if (!IsSpeechWaitOver()) {
        // Still speaking: look again later. An ordinary answer looks again from the interface
        // manager; the truthful answer after a confession from the confession panel, so that the
        // first copy to close the panel still drops every other copy (a copy moved to the
        // interface manager would survive and tell the answer a second time).
        ZEV_UIManager* ui = ZEV_UIManager::instance.get();
        engine::Component* host = ui;
        if (!isRandom && ui && ui->confessPeoplePanel && ui->confessPeoplePanel->active_in_hierarchy())
            if (auto* tap_game = ui->confessPeoplePanel->get<Tap_Slider_Logic>()) host = tap_game;
        if (ui) host->start_routine(ui->SetAnswerOnPeoplesBubble(isRandom, token));
        co_return;
    }

    ZEV_GameManager* game = ZEV_GameManager::instance.get();
    engine::GameObject* answerLabel = contract::find(answerBubbleOfPeoplePanel.get(), contract::kAnswerLabel);
    if (isRandom) {
        if (game) game->GetAndSetAnswerOnAnswerPopupPanel(answerLabel);
    } else {
        // Closing the confession panel also drops any copy of this routine still waiting on it.
        EnableAndDisableConfessPeoplePanel(false);
        if (game) {
            game->SetLyingOrNot(1);
            game->GetAndSetRightAnswerOnAnswerPopupPanel(answerLabel);
        }
    }

    EnableAndDisableAnswerPopupPanel(true);
    if (game) game->EnableAndDisableLapsingOnPeoplesMouth(true);

    engine::Label* label = label_of(answerLabel);
    SpeakLineIfSoundOn(label ? label->text() : std::string());

    // The rest runs on the interface manager, whatever object this copy runs on.
    start_routine(AnswerCompleteProcess(isRandom, token));

    if (game) {
        set_face(*game, kFearfulFace);
        game->AngryAnimation();
    }
}

void ZEV_UIManager::EnableAndDisableAnswerPopupPanel(bool flag) {
    if (!flag)
        if (ZEV_GameManager* game = ZEV_GameManager::instance.get())
            game->EnableAndDisableLapsingOnPeoplesMouth(false);
    if (answerBubbleOfPeoplePanel) answerBubbleOfPeoplePanel->set_active(flag);
}
