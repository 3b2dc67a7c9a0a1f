// What happens when the game scene starts: registration, the story opening,
// the neutral detector, the level label, the level-start event and the reward roll.

#include <string>

#include "engine/json.hpp"
#include "engine/prefs/prefs_store.hpp"
#include "engine/random.hpp"
#include "game/analytics/analytics_lvl_data_sent_manager.hpp"
#include "game/core/environment_manager.hpp"
#include "game/core/level_counter.hpp"
#include "game/characters/people_own_behavior.hpp"
#include "game/core/zev_game_manager.hpp"
#include "game/core/zev_ui_manager.hpp"

namespace {

template <class T>
T* entry_at(std::vector<T>& list, int index) {
    if (index < 0 || index >= static_cast<int>(list.size())) return nullptr;
    return &list[static_cast<size_t>(index)];
}

// The person in focus (1 to 3) as an index, or -1 before the first focus.
int person_index() {
    ZEV_UIManager* ui = ZEV_UIManager::instance.get();
    return ui ? ui->currentCamId - 1 : -1;
}

}  // namespace

// --- ZEV_GameManager ---

ZEV_GameManager::ZEV_GameManager(const ZEV_GameManager& other)
    : engine::Component(other),
      investigationPeople(other.investigationPeople),
      cameraSpots(other.cameraSpots),
      level_1_Clues(other.level_1_Clues),
      level_2_Clues(other.level_2_Clues),
      level_3_Clues(other.level_3_Clues),
      level_4_Clues(other.level_4_Clues),
      level_5_Clues(other.level_5_Clues),
      level_6_Clues(other.level_6_Clues),
      level_7_Clues(other.level_7_Clues),
      level_8_Clues(other.level_8_Clues),
      levelDataRef(other.levelDataRef),
      questionParentTransform(other.questionParentTransform),
      questionParentInClipboard(other.questionParentInClipboard),
      isTTSRunning(false),
      questionCTR(other.questionCTR),
      RandomAns(other.RandomAns),
      suspectClickParticle(other.suspectClickParticle),
      lyingBaltAnimation(other.lyingBaltAnimation),
      zirozUvoruredAnimation(other.zirozUvoruredAnimation),
      pin_1(other.pin_1),
      pin_2(other.pin_2),
      pin_3(other.pin_3),
      confessWeaponParentObj(other.confessWeaponParentObj),
      congratulationParticle(other.congratulationParticle),
      jailParent(other.jailParent),
      shockParticle(other.shockParticle),
      lyingOrNotMat(other.lyingOrNotMat),
      lyingRingLightMat(other.lyingRingLightMat),
      lyingTex(other.lyingTex),
      notLyingTex(other.notLyingTex),
      noTexture(other.noTexture),
      LastPlayedAnimationName(other.LastPlayedAnimationName) {}

void ZEV_GameManager::awake() {
    if (!instance) instance = this;
}

void ZEV_GameManager::start() {
    isTTSRunning = false;
    if (ZEV_UIManager::instance) ZEV_UIManager::instance->TapAndContinueToStory(0);
    SetLyingOrNot(0);
}

LevelInfo* ZEV_GameManager::CurrentLevel() {
    return entry_at(levelDataRef.levelInfos, prefs().get_int(EnvironmentManager::ENVIRONMENT_PREFS));
}

peoples* ZEV_GameManager::CurrentPeople() {
    LevelInfo* level = CurrentLevel();
    return level ? entry_at(level->peoplesQuestion, person_index()) : nullptr;
}

SelectionData* ZEV_GameManager::CurrentSelection() {
    LevelInfo* level = CurrentLevel();
    return level ? entry_at(level->selectionQuestionData, person_index()) : nullptr;
}

void ZEV_GameManager::describe_state(engine::Json& out) const {
    out["questionCTR"] = questionCTR;
    out["RandomAns"] = RandomAns;
    out["isTTSRunning"] = isTTSRunning.load();
    out["LastPlayedAnimationName"] = LastPlayedAnimationName;
    out["activeCameraSpot"] = ActiveCameraSpot();
    out["detectorState"] = detectorState_;
    // The persons' faces, in person order, so automation sees all three at once.
    engine::Json people = engine::Json::array();
    for (const ObjectRef& person : investigationPeople) {
        const PeopleOwnBehavior* face = person ? person->get<PeopleOwnBehavior>() : nullptr;
        if (!face) continue;
        people.push_back({{"name", person->name()},
                          {"myInterrogation", face->myInterrogation},
                          {"expression", face->CurrentExpression()},
                          {"bruiseLevel", face->CurrentBruiseLevel()}});
    }
    out["people"] = people;
}

// --- ZEV_UIManager ---

namespace {

void show_level(ZEV_UIManager& ui) {
    if (ui.LVL_NO_TXT) ui.LVL_NO_TXT->set_text("Level - " + std::to_string(CurrentLevelNumber(ui.prefs())));
}

}  // namespace

void ZEV_UIManager::awake() {
    isAllSuspectCollected = true;
    if (!instance) instance = this;
    // The frame that loads a level is drawn before its start: its label is whole already.
    show_level(*this);
}

void ZEV_UIManager::start() {
    show_level(*this);
    const int32_t displayedLevel = CurrentLevelNumber(prefs());
    if (Analytics_LVL_Data_sent_Manager::instance)
        Analytics_LVL_Data_sent_Manager::instance->SentLevelStartData(displayedLevel);
    playersRewardAfterLevelCompleteOrFail = random().range(200, 250);
}

void ZEV_UIManager::describe_state(engine::Json& out) const {
    out["currentCamId"] = currentCamId;
    out["collectedSuspect"] = collectedSuspect;
    out["playersRewardAfterLevelCompleteOrFail"] = playersRewardAfterLevelCompleteOrFail;
    out["selectedWeapon"] = selectedWeapon;
    out["allSuspectCollected"] = allSuspectCollected;
    out["isAllSuspectCollected"] = isAllSuspectCollected;
    out["answerPending"] = answerPending_;
}
