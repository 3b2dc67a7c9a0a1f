/*
 * Drives the settings switches and the settings pop-up in a simulated world and checks what a
 * press leaves behind: stored preferences, mixer volume, icon textures, journalled sounds and
 * recorded vibrations. A test that needs earlier choices stores them before build(), which creates
 * the objects and fills the fixture's pointers; a world step then comes before the first press.
 * Sounds collect in one journal per world, so clicks() also serves to discard old entries before
 * the press under test.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_source.hpp"
#include "engine/audio/mixer.hpp"
#include "engine/event_journal.hpp"
#include "engine/prefs/prefs_store.hpp"
#include "engine/services/haptics.hpp"
#include "engine/ui/ui.hpp"
#include "engine/world.hpp"
#include "game/audio/haptic_feedback_manager.hpp"
#include "game/audio/settings_manager.hpp"
#include "game/audio/settings_switches.hpp"
#include "game/audio/sound_manager.hpp"
#include "game/fixture/haptics_world.hpp"

namespace {

class SettingsTest : public fixture::HapticsWorldTest {
protected:
    engine::Image* image(const char* name) {
        engine::GameObject* o = world.create(name);
        o->add<engine::UiRect>(engine::UiRect::full());
        // The placeholder differs from all four icon names, so a later match shows that the
        // switches set the texture.
        return o->add<engine::Image>("unset");
    }

    // The sound manager with its click source, haptics, the switches and the pop-up manager.
    void build(bool with_sound_manager = true) {
        // The batch lives until build() returns, so the objects are created and their fields
        // assigned inside its scope.
        engine::World::BuildBatch batch(world);
        if (with_sound_manager) {
            engine::GameObject* holder = world.create("Sound_Manager");
            Sound_Manager* sound = holder->add<Sound_Manager>();
            // No other source is bound here, so the click is all this manager has to play.
            sound->BTN_click = world.create("BTN_click", holder)->add<engine::AudioSource>(
                engine::AudioClip::make("click", std::vector<float>(4800, 0.1f)));
            world.create("HapticFeedbackManager")->add<HapticFeedbackManager>();
        }
        switches = world.create("Sound_Music_Vibrate_Manager")->add<Sound_Music_Vibrate_Manager>();
        sound_icon = image("R_sound_Img");
        vibrate_icon = image("R_Vibrate_Img");
        switches->R_sound_Img = sound_icon;
        switches->R_Vibrate_Img = vibrate_icon;
        switches->S_ON_Img = "sound_on";
        switches->S_Off_Img = "sound_off";
        switches->V_ON_Img = "vibrate_on";
        switches->V_Off_Img = "vibrate_off";
        popup = world.create("PopUp");
        popup->set_active(false);
        settings = world.create("SettingManager")->add<SettingManager>();
        settings->PopUpObj = popup;
    }

    // Counts sound entries of whatever clip and empties the journal, so the next call sees new
    // plays only.
    int clicks() {
        int n = 0;
        for (auto& e : world.journal().take())
            if (e["kind"] == "sound") ++n;
        return n;
    }
    float sound() { return world.prefs().get_float("Sound_Volume"); }
    float vibration() { return world.prefs().get_float("VIBRATION"); }

    // These stay null until build() has run.
    Sound_Music_Vibrate_Manager* switches = nullptr;
    SettingManager* settings = nullptr;
    engine::Image* sound_icon = nullptr;
    engine::Image* vibrate_icon = nullptr;
    engine::GameObject* popup = nullptr;
};

TEST_F(SettingsTest, FirstStartWritesBothSwitchesOnAndKeepsTheScreenAwake) {
    build();
    world.step();
    EXPECT_EQ(sound(), 1.0f);
    EXPECT_EQ(vibration(), 1.0f);
    // The value 100 marks the defaults as written; with it already stored, a start leaves both
    // switches alone.
    EXPECT_EQ(world.prefs().get_int("S_M_V_DEFAULT_ValueSET"), 100);
    // The switch is stored as 1.0 but the mixer runs at 0.6, so the two values must not be
    // compared directly.
    EXPECT_FLOAT_EQ(world.mixer().master_volume(), 0.6f);
    EXPECT_EQ(sound_icon->texture, "sound_on");
    EXPECT_EQ(vibrate_icon->texture, "vibrate_on");
    EXPECT_TRUE(world.device().screen_never_sleeps);
}

TEST_F(SettingsTest, LaterStartsKeepThePlayersChoices) {
    // Without this marker the start would count as the first one and replace both zeros with 1.0.
    world.prefs().set_int("S_M_V_DEFAULT_ValueSET", 100);
    world.prefs().set_float("Sound_Volume", 0.0f);
    world.prefs().set_float("VIBRATION", 0.0f);
    build();
    world.step();
    EXPECT_EQ(sound(), 0.0f);
    EXPECT_EQ(vibration(), 0.0f);
    EXPECT_EQ(world.mixer().master_volume(), 0.0f);
    EXPECT_EQ(sound_icon->texture, "sound_off");
    EXPECT_EQ(vibrate_icon->texture, "vibrate_off");
}

TEST_F(SettingsTest, TurningSoundOffClicksThenSilences) {
    build();
    world.step();
    clicks();
    switches->Sound_Music_ON_Off("SOUND");
    EXPECT_EQ(clicks(), 1);  // asked while the switch was still on
    EXPECT_EQ(sound(), 0.0f);
    EXPECT_EQ(world.mixer().master_volume(), 0.0f);
    EXPECT_EQ(sound_icon->texture, "sound_off");

    // The second press flips the stored 0.0 back to 1.0 and must restore the mixer from silence to
    // 0.6.
    switches->Sound_Music_ON_Off("SOUND");
    EXPECT_EQ(clicks(), 0);  // the switch was off when the click was asked for
    EXPECT_EQ(sound(), 1.0f);
    EXPECT_FLOAT_EQ(world.mixer().master_volume(), 0.6f);
    EXPECT_EQ(sound_icon->texture, "sound_on");
}

TEST_F(SettingsTest, TurningVibrationOnVibratesOnceAndOffNot) {
    build();
    world.step();
    switches->Sound_Music_ON_Off("VIBRATE");
    EXPECT_EQ(vibration(), 0.0f);
    EXPECT_EQ(vibrate_icon->texture, "vibrate_off");
    EXPECT_TRUE(haptics.performed().empty());

    world.step_seconds(1.0);  // clear of the 0.3 s guard
    switches->Sound_Music_ON_Off("VIBRATE");
    EXPECT_EQ(vibration(), 1.0f);
    EXPECT_EQ(vibrate_icon->texture, "vibrate_on");
    // Comparing the whole list proves one plain vibration in total, so the earlier press to off
    // added none.
    EXPECT_EQ(haptics.performed(), std::vector<engine::HapticKind>{engine::HapticKind::Default});
}

TEST_F(SettingsTest, VibrationButtonWithSoundOffDoesNotClick) {
    world.prefs().set_int("S_M_V_DEFAULT_ValueSET", 100);
    world.prefs().set_float("Sound_Volume", 0.0f);
    world.prefs().set_float("VIBRATION", 1.0f);
    build();
    world.step();
    clicks();
    switches->Sound_Music_ON_Off("VIBRATE");
    EXPECT_EQ(clicks(), 0);
    EXPECT_EQ(vibration(), 0.0f);
    EXPECT_EQ(sound(), 0.0f);
}

// With 0.5 stored, icons and mixer treat the switch as on, so a press stores 0.0, not 1.0. The
// click effect is stricter and stays silent.
TEST_F(SettingsTest, AnOddStoredValueShowsOnAndTheNextPressTurnsItOff) {
    world.prefs().set_int("S_M_V_DEFAULT_ValueSET", 100);
    world.prefs().set_float("Sound_Volume", 0.5f);
    world.prefs().set_float("VIBRATION", 0.5f);
    build();
    world.step();
    EXPECT_EQ(sound_icon->texture, "sound_on");
    EXPECT_EQ(vibrate_icon->texture, "vibrate_on");
    EXPECT_FLOAT_EQ(world.mixer().master_volume(), 0.6f);
    clicks();
    switches->Sound_Music_ON_Off("SOUND");
    EXPECT_EQ(clicks(), 0);  // effects need exactly 1.0
    EXPECT_EQ(sound(), 0.0f);
    switches->Sound_Music_ON_Off("VIBRATE");
    EXPECT_EQ(vibration(), 0.0f);
    EXPECT_TRUE(haptics.performed().empty());
}

// Names match by exact case: "sound" is not "SOUND". Both switches start at 1.0, so a wrong flip
// would show as 0.0.
TEST_F(SettingsTest, OtherArgumentsChangeNoSwitch) {
    build();
    world.step();
    for (const char* arg : {"", "sound", "Vibrate", "MUSIC"}) {
        switches->Sound_Music_ON_Off(arg);
        EXPECT_EQ(sound(), 1.0f) << arg;
        EXPECT_EQ(vibration(), 1.0f) << arg;
    }
}

TEST_F(SettingsTest, SettingsButtonOpensAndClosesWithAClick) {
    build();
    world.step();
    clicks();
    settings->OpenAndCloseSettings();
    EXPECT_TRUE(popup->active_self());
    EXPECT_EQ(clicks(), 1);
    settings->OpenAndCloseSettings();
    EXPECT_FALSE(popup->active_self());
    // Counting emptied the journal after the first press, so this is 1 and not 2.
    EXPECT_EQ(clicks(), 1);
}

TEST_F(SettingsTest, WithoutASoundManagerTheSwitchesStillWork) {
    // Passing false leaves out the haptics object as well as the sound manager, so neither clicks
    // nor vibrations have a receiver.
    build(false);
    world.step();
    switches->Sound_Music_ON_Off("SOUND");
    switches->Sound_Music_ON_Off("VIBRATE");
    settings->OpenAndCloseSettings();
    EXPECT_EQ(sound(), 0.0f);
    EXPECT_EQ(vibration(), 0.0f);
    EXPECT_TRUE(popup->active_self());
}

}  // namespace
