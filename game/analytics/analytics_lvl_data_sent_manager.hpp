#pragma once
// Reports the start, win and loss of each level to analytics. The level
// number is the one shown to the player, computed by the caller.

#include <cstdint>
#include <string>

#include "engine/component.hpp"
#include "engine/services/analytics.hpp"

class Analytics_LVL_Data_sent_Manager : public engine::Component {
public:
    static inline engine::Ref<Analytics_LVL_Data_sent_Manager> instance;

    // Prefix of the level name: "Level" and 3 give Level3.
    std::string Lvl_string = "Level";

    void SentLevelStartData(int32_t levelNumber);
    void SentLevelCompleteData(int32_t levelNumber);
    void SentLevelFailData(int32_t levelNumber);

protected:
    void awake() override;

private:
    void SendProgression(engine::ProgressionStatus status, const char* logPrefix, int32_t levelNumber);
};
