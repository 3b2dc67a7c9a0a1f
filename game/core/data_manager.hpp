#pragma once
// Loads the level catalogue at level start: the stored copy wins once it
// exists; on the first start the scene's catalogue is stored.

#include <string>

#include "engine/component.hpp"
#include "game/core/level_data.hpp"

class DataManager : public engine::Component {
public:
    static inline engine::Ref<DataManager> instance;
    static constexpr const char* LEVEL_PREFS_DATA = "zev_leveldata";

    void LoadData();
    LevelData GetLevelDataIntoPrefs();
    std::string SetLevelDataIntoPrefs();

protected:
    void awake() override;
    void start() override;
};
