#include "game/core/data_manager.hpp"

#include "engine/prefs/prefs_store.hpp"
#include "game/core/zev_game_manager.hpp"

void DataManager::awake() {
    if (!instance) instance = this;
}

void DataManager::start() {
    LoadData();
}

void DataManager::LoadData() {
    ZEV_GameManager* game = ZEV_GameManager::instance.get();
    if (!game) return;  // the catalogue lives in the game manager
    if (!prefs().has_key(LEVEL_PREFS_DATA)) {
        // First start: the scene's catalogue is stored and stays the one played.
        SetLevelDataIntoPrefs();
        return;
    }
    const std::string text = prefs().get_string(LEVEL_PREFS_DATA);
    if (isStoredPlayableCopy && isStoredPlayableCopy(text, game->levelDataRef)) {
        if (onStoredCatalogueChecked) onStoredCatalogueChecked("");
        return;
    }
    LevelDataParse stored = level_data_from_json_text(text);
    std::string why;
    if (!stored.ok())
        why = "it could not be read: " + stored.error;
    else if (whyStoredCatalogueUnplayable)
        why = whyStoredCatalogueUnplayable(text);
    if (onStoredCatalogueChecked) onStoredCatalogueChecked(why);
    if (!why.empty()) {
        // Never overwrite the player's stored copy: it may be repairable, and a
        // later build may read it. This level plays the scene's catalogue.
        log(std::string("DataManager: the stored level catalogue \"") + LEVEL_PREFS_DATA + "\" is not played (" +
            why + "); playing the scene's catalogue, the stored text is kept");
        return;
    }
    game->levelDataRef = std::move(stored.data);
}

LevelData DataManager::GetLevelDataIntoPrefs() {
    return level_data_from_json_text(prefs().get_string(LEVEL_PREFS_DATA)).data;
}

std::string DataManager::SetLevelDataIntoPrefs() {
    ZEV_GameManager* game = ZEV_GameManager::instance.get();
    // Without the game manager there is no catalogue to store; an empty one
    // written here would win over every later scene catalogue.
    if (!game) return {};
    std::string text = to_json_text(game->levelDataRef);
    prefs().set_string(LEVEL_PREFS_DATA, text);
    prefs().flush();
    return text;
}
