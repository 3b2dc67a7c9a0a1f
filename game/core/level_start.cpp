// What happens when the game scene starts: registration, the story opening,
// the neutral detector, the level label, the level-start event and the reward roll.

#include <string>

#include "engine/json.hpp"
#include "engine/prefs/prefs_store.hpp"
#include "engine/random.hpp"
#include "game/analytics/analytics_lvl_data_sent_manager.hpp"
#include "game/characters/people_own_behavior.hpp"
#include "game/core/environment_manager.hpp"
#include "game/core/level_counter.hpp"
#include "game/core/scene_fields.hpp"
#include "game/core/zev_game_manager.hpp"
#include "game/core/zev_ui_manager.hpp"
#include "game/speech/text_to_speech_manager.hpp"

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

void ZEV_GameManager::awake() {
    if (!instance) instance = this;
    // Hears the registered speech manager's notices; a speech manager that comes later joins it.
    if (instance.get() == this && TextToSpeechManager::instance)
        isTTSRunning.join(TextToSpeechManager::instance->SpeechDone());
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
    contract::describe(*this, contract::kGameManagerState, out);
}

engine::Json ZEV_GameManager::PeopleState() const {
    engine::Json people = engine::Json::array();
    for (const ObjectRef& person : investigationPeople) {
        const PeopleOwnBehavior* face = person ? person->get<PeopleOwnBehavior>() : nullptr;
        if (!face) continue;
        people.push_back({{"name", person->name()},
                          {"myInterrogation", face->myInterrogation},
                          {"expression", face->CurrentExpression()},
                          {"bruiseLevel", face->CurrentBruiseLevel()}});
    }
    return people;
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
    contract::describe(*this, contract::kUIManagerState, out);
}
