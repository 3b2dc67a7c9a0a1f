#pragma once
// Loads the level catalogue at level start: the stored copy wins once it
// exists; on the first start the scene's catalogue is stored.

#include <functional>
#include <string>
#include <string_view>

#include "engine/component.hpp"
#include "game/core/level_data.hpp"

class DataManager : public engine::Component {
public:
    static inline engine::Ref<DataManager> instance;
    static constexpr const char* LEVEL_PREFS_DATA = "zev_leveldata";

    // Set by the scene: why a stored catalogue that reads still cannot be played to the end,
    // empty when it can. Unset, every stored catalogue that reads is played.
    std::function<std::string(std::string_view)> whyStoredCatalogueUnplayable;
    // Set by the scene: whether a stored text is what storing the catalogue the game holds wrote,
    // for a catalogue known to be playable. Such a copy (what every start after the first finds)
    // reads as what the game holds already, so it is neither read nor checked again.
    std::function<bool(std::string_view text, const LevelData& held)> isStoredPlayableCopy;
    // Set by whoever tells the player: at each level start that finds a stored copy, why it is not
    // played (the scene's catalogue is, and the stored text is kept), or "" when it is.
    std::function<void(const std::string&)> onStoredCatalogueChecked;

    void LoadData();
    LevelData GetLevelDataIntoPrefs();
    std::string SetLevelDataIntoPrefs();

protected:
    void awake() override;
    void start() override;
};
