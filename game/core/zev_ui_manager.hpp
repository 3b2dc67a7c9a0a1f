#pragma once
// The interface manager: panels, buttons, texts and the flow between them.
// Declared once here; each operation is defined in the file of the subsystem
// it belongs to (named beside each group).

#include <memory>
#include <string>

#include "engine/game_object.hpp"
#include "engine/json.hpp"
#include "engine/routine.hpp"
#include "engine/ui/graphic.hpp"

class ZEV_UIManager : public engine::Component {
public:
    using ObjectRef = engine::Ref<engine::GameObject>;

    static inline engine::Ref<ZEV_UIManager> instance;

    // --- scene bindings and state, in declaration order ---
    ObjectRef tapToPanel;
    ObjectRef camFocusPanel;
    ObjectRef headingForInvestigator;
    ObjectRef clipBoardPanel;
    ObjectRef investigationQuestionPanel;
    ObjectRef answerBubbleOfPeoplePanel;
    ObjectRef wrongAnsPanel;
    ObjectRef confessPeoplePanel;
    ObjectRef interrogateDonePanel;
    ObjectRef suspectPanel;
    ObjectRef congratulationPanel;
    ObjectRef levelComplete;
    ObjectRef levelFail;
    ObjectRef notEnoughMoney;
    ObjectRef investigatorApproachSelection;
    ObjectRef left_BTN;
    ObjectRef right_BTN;
    ObjectRef question_BTN;
    ObjectRef select_BTN;
    ObjectRef guilty_BTN;
    ObjectRef letThemGo_BTN;
    ObjectRef makeItConfess_BTN;
    ObjectRef suspectContent;
    ObjectRef makeItConfessWeaponContent;
    ObjectRef suspectConfettiParent;
    ObjectRef endInterrogateConfettiParent;
    ObjectRef moneyCollectAnimObject;
    ObjectRef storyTellingPNL;
    engine::Ref<engine::Label> LVL_NO_TXT;
    int32_t currentCamId = 0;
    int32_t collectedSuspect = 0;
    int32_t playersRewardAfterLevelCompleteOrFail = 0;
    int32_t selectedWeapon = 0;
    bool allSuspectCollected = false;
    bool isAllSuspectCollected = false;

    // --- story intro, tap panel, camera views (game/investigation/story_intro.cpp) ---
    void TapAndContinueToStory(int flag);
    void EnableDisableStoryTellingPanel(int _index);
    void SetListenerAndSetTextOnTapPanel(bool flag, int _counter, const std::string& _tapMsg);
    void EnableAndDisableHeading(bool flag);
    void ClickLeftBTN();
    void ClickRightBTN();
    void CheckLeftRightButton(bool isRight);

    // --- scanning and the congratulation panel (game/investigation/scanning_phase.cpp) ---
    void EnableAndDisableSuspectCollectPanel(bool flag);
    void EnableSuspectInstruction(bool flag);
    bool CheckSuspectPanelTrueOrFalse();
    bool CheckCongratulationPanelTrueOrFalse();
    void CongratulationPanelOpenAndClose(bool flag, bool isInvestigationDone);
    void CongratulationPanelContinueInvestigationButton();

    // --- line-up and clipboard (game/interrogation/line_up.cpp) ---
    void EnableAndDisableClipBoardPanel(bool flag);
    void ClickCloseBTN(bool flag);
    void SelectPeopleForInvestigationAndPeopleSitOnChair();
    void SelectPeopleForInvestigation();
    engine::Routine EnableAndDisableInvestigatorApproachPanel(bool flag);
    void GetSelectedToggleName(const std::string& _approachName);
    void CongratulationPanelContinueButtonClick();

    // --- seat and rig (game/interrogation/detector_rig.cpp) ---
    void SitPeopleOnChair();
    engine::Routine EnableAndDisableInterrogatePeoplePanel(bool flag);

    // --- questions and the answer bubble (game/interrogation/questions.cpp) ---
    void EnableAndDisableQuestionPanel(bool flag);
    void SetInvestigationQuestionOnUI();
    void EnableButtonComponent(engine::GameObject* _panel, bool flag);
    void ClickOnQuestionAndStartTTS();
    // Every copy of the answer routine of one question holds its token; the answer is on its way
    // (from the tap on the question to its judgement) while any copy lives, and further taps on the
    // question are refused meanwhile. The truthful answer after a confession holds none.
    using AnswerToken = std::shared_ptr<const bool>;
    engine::Routine SetAnswerOnPeoplesBubble(bool isRandom, AnswerToken token = {});
    void EnableAndDisableAnswerPopupPanel(bool flag);
    bool AnswerPending() const { return !pendingAnswer_.expired(); }

    // --- judgement (game/interrogation/judgement.cpp) ---
    engine::Routine AnswerCompleteProcess(bool isRandom, AnswerToken token = {});
    void EnableAndDisableWrongAnswerPanel(bool flag);
    void SetRandomTextOnWrongAnswerPanelBeforeOpen();

    // --- let go or make confess (game/confession/let_go_or_confess.cpp) ---
    void LetThemGoButtonClick();
    engine::Routine LetThemGoAfterTTSComplete();
    void MakeItConfessToPeopleButtonClick();
    engine::Routine MakeItConfessAfterTTSComplete();
    void EnableAndDisableConfessPeoplePanel(bool flag);

    // --- weapons (game/confession/weapons.cpp) ---
    void SelectWeaponForConfessPeople(int _index);

    // --- verdict and progression (game/confession/verdict.cpp) ---
    void GuiltyButtonClick();
    void SetLevelCompleteOrNot();
    engine::Routine OpenAndCloseWinLosePanel(bool isPlayerWin, float timeAfter);
    void NextAndRestartBtnClick(bool isWin);
    void NextLevelAfterMoneyCollect();
    void RestartLevelAfterMoneyCollect();
    void LVL_Increase();

    void describe_state(engine::Json& out) const override;

protected:
    void awake() override;
    void start() override;
    void update() override;  // the scanning tap ray and the all-collected check

private:
    // The camera tour is running; a second tap on the story panel is ignored.
    bool storyTourStarted_ = false;
    std::weak_ptr<const bool> pendingAnswer_;
    // The reward has been collected; a second press before the reload credits nothing.
    bool rewardCollected_ = false;
};
