/*
 * Keeps no copy of the switches. A tap flips the stored value, then CheckSound_Music rereads both
 * values and brings the mixer volume and the icons into line with them. start uses the same
 * refresh after writing any first-run defaults.
 */
#include "game/audio/settings_switches.hpp"

#include "engine/audio/mixer.hpp"
#include "engine/json.hpp"
#include "engine/prefs/prefs_store.hpp"
#include "engine/world.hpp"
#include "game/audio/sound_manager.hpp"

namespace {

// Sound_Manager reads these first two keys through its own constants, so a renamed key must change
// in both files.
constexpr const char* kSound = "Sound_Volume";
constexpr const char* kVibration = "VIBRATION";
constexpr const char* kDefaultsWritten = "S_M_V_DEFAULT_ValueSET";

void ShowPicture(const engine::Ref<engine::Image>& image, const std::string& picture) {
    if (image) image->texture = picture;
}

}  // namespace

void Sound_Music_Vibrate_Manager::start() {
    world().device().screen_never_sleeps = true;
    // Defaults once per installation; later loads keep the player's choices.
    if (prefs().get_int(kDefaultsWritten) == 0) {
        prefs().set_float(kSound, 1.0f);
        prefs().set_float(kVibration, 1.0f);
        prefs().set_int(kDefaultsWritten, 100);
    }
    CheckSound_Music();
}

void Sound_Music_Vibrate_Manager::CheckSound_Music() {
    if (prefs().get_float(kSound) == 0.0f) {
        world().mixer().set_master_volume(0.0f);
        ShowPicture(R_sound_Img, S_Off_Img);
    } else {
        // The 0.6 goes to the mixer only; the store keeps 1.0, the one value at which
        // Sound_Manager plays.
        world().mixer().set_master_volume(0.6f);
        ShowPicture(R_sound_Img, S_ON_Img);
        if (Sound_Manager::instance) Sound_Manager::instance->Game_PlaySound_Start();
    }
    ShowPicture(R_Vibrate_Img, prefs().get_float(kVibration) == 0.0f ? V_Off_Img : V_ON_Img);
}

void Sound_Music_Vibrate_Manager::Sound_Music_ON_Off(const std::string& str) {
    // Before the switch changes, so the old sound setting decides the click.
    if (Sound_Manager::instance) Sound_Manager::instance->BT_CLICK_Sound();
    if (str == "SOUND") {
        // The click was tried before this flip, so going from 0.0 to 1.0 makes no click.
        prefs().set_float(kSound, prefs().get_float(kSound) == 0.0f ? 1.0f : 0.0f);
    } else if (str == "VIBRATE") {
        if (prefs().get_float(kVibration) == 0.0f) {
            // Must be stored before Vibrate_Call, which reads this key and would do nothing while
            // it is still 0.0.
            prefs().set_float(kVibration, 1.0f);
            // The player feels vibration being switched on.
            if (Sound_Manager::instance) Sound_Manager::instance->Vibrate_Call();
        } else {
            prefs().set_float(kVibration, 0.0f);
        }
    }
    CheckSound_Music();
}

void Sound_Music_Vibrate_Manager::describe_state(nlohmann::ordered_json& out) const {
    out["sound"] = prefs().get_float(kSound);
    out["vibration"] = prefs().get_float(kVibration);
}
