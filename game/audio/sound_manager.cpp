/*
 * Plays effects and vibrations on request, reading the matching switch from the store at each
 * call, so a changed setting counts from the next request without any notification. Sounds go
 * through PlayIfSoundOn to their audio source. Vibrations go through HapticsIfVibrationOn to the
 * registered haptics object, which may still drop plain and failure requests that come too close
 * together. awake settles which manager other code reaches through instance.
 */
#include "game/audio/sound_manager.hpp"

#include "engine/game_object.hpp"
#include "engine/prefs/prefs_store.hpp"
#include "engine/world.hpp"
#include "game/audio/haptic_feedback_manager.hpp"

namespace {

constexpr const char* SOUND_VOLUME = "Sound_Volume";
constexpr const char* VIBRATION = "VIBRATION";

}  // namespace

void Sound_Manager::awake() {
    if (!instance) {
        instance = this;
        world().keep_across_loads(&object());
    } else if (instance.get() != this) {
        // The copy each reload of the game scene brings: the first manager keeps serving.
        world().destroy(&object());
    }
}

// Only exactly 1.0 means on; any other stored value (0.6 included) is silence.
static void PlayIfSoundOn(const Sound_Manager& manager, const Sound_Manager::Source& source) {
    if (manager.prefs().get_float(SOUND_VOLUME) != 1.0f) return;
    if (source) source->play();  // restarts a source that is still playing
}

// Gives null both when vibration is off and when no haptics object is registered, so callers need
// only one test.
static HapticFeedbackManager* HapticsIfVibrationOn(const Sound_Manager& manager) {
    if (manager.prefs().get_float(VIBRATION) != 1.0f) return nullptr;
    return HapticFeedbackManager::Instance.get();
}

void Sound_Manager::BT_CLICK_Sound() {
    PlayIfSoundOn(*this, BTN_click);
}
void Sound_Manager::BT_CollectClue() {
    PlayIfSoundOn(*this, Collect_Clue);
}
void Sound_Manager::BT_Lying_Sound() {
    PlayIfSoundOn(*this, lying_Sound);
}
void Sound_Manager::BT_Not_Lying_Sound() {
    PlayIfSoundOn(*this, not_Lying_Sound);
}
void Sound_Manager::BT_CharacterHit_Sound() {
    PlayIfSoundOn(*this, character_Hit_Sound);
}
void Sound_Manager::BT_Hit_Sound() {
    PlayIfSoundOn(*this, hit_Sound);
}
void Sound_Manager::BT_Electric_CurrentSound() {
    PlayIfSoundOn(*this, electric_Current_Sound);
}
void Sound_Manager::BT_Jail_Bar_Shutdown() {
    PlayIfSoundOn(*this, jail_Bar_Shutdown);
}
void Sound_Manager::BT_CongratulationSound() {
    PlayIfSoundOn(*this, congratulation_Sound);
}
void Sound_Manager::LEVEL_Win_Sound() {
    PlayIfSoundOn(*this, lvl_Win_Sound);
}
void Sound_Manager::LEVEL_Fail_Sound() {
    PlayIfSoundOn(*this, lvl_Fail_Sound);
}
void Sound_Manager::BT_Money_Sound() {
    PlayIfSoundOn(*this, Money_Sound);
}

// Two calls 0.2 s apart give one vibration, because PlainVibration drops the second.
void Sound_Manager::Vibrate_Call() {
    if (auto* haptics = HapticsIfVibrationOn(*this)) haptics->PlainVibration();
}

void Sound_Manager::Vibrate_Good() {
    if (auto* haptics = HapticsIfVibrationOn(*this)) haptics->SuccessFeedback();
}

// Failure vibrations have their own time stamp, so a plain one just before does not suppress this
// one.
void Sound_Manager::Vibrate_Wrong() {
    if (auto* haptics = HapticsIfVibrationOn(*this)) haptics->FailureFeedback();
}

// Has no minimum gap: calls in quick succession are each passed on to the device.
void Sound_Manager::Vibrate_Lying() {
    if (auto* haptics = HapticsIfVibrationOn(*this)) haptics->WarningFeedback();
}

void Sound_Manager::Vibrate_Hitting() {
    if (auto* haptics = HapticsIfVibrationOn(*this)) haptics->HeavyImpactFeedback();
}
