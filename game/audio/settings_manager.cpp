/*
 * Plays the click, then flips the pop-up's own active flag, skipping whichever is unset.
 */
#include "game/audio/settings_manager.hpp"

#include "game/audio/sound_manager.hpp"

void SettingManager::OpenAndCloseSettings() {
    if (Sound_Manager::instance) Sound_Manager::instance->BT_CLICK_Sound();
    if (PopUpObj) PopUpObj->set_active(!PopUpObj->active_self());
}
