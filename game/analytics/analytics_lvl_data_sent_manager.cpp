/*
 * Funnels the three level reports into one private sender, which writes a log line and then one
 * progression event.
 */
#include "game/analytics/analytics_lvl_data_sent_manager.hpp"

#include "engine/world.hpp"

void Analytics_LVL_Data_sent_Manager::awake() {
    // The first one to wake takes the static reference; a later copy leaves it alone.
    if (!instance) instance = this;
}

void Analytics_LVL_Data_sent_Manager::SentLevelStartData(int32_t levelNumber) {
    SendProgression(engine::ProgressionStatus::Start, "Start :", levelNumber);
}

void Analytics_LVL_Data_sent_Manager::SentLevelCompleteData(int32_t levelNumber) {
    SendProgression(engine::ProgressionStatus::Complete, "Complete :", levelNumber);
}

void Analytics_LVL_Data_sent_Manager::SentLevelFailData(int32_t levelNumber) {
    SendProgression(engine::ProgressionStatus::Fail, "Fail :", levelNumber);
}

void Analytics_LVL_Data_sent_Manager::SendProgression(engine::ProgressionStatus status, const char* logPrefix,
                                                      int32_t levelNumber) {
    const std::string number = std::to_string(levelNumber);
    // Level 3 is logged as "Start :Level 3", but the event below is named "Level3", without the
    // space.
    log(logPrefix + Lvl_string + " " + number);
    world().analytics().progression_event(status, Lvl_string + number, "", -1);
}
