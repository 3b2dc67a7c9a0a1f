#pragma once
// The one place the game plays its sound effects and vibrations. Each sound
// plays only while "Sound_Volume" is exactly 1.0, each vibration only while
// "VIBRATION" is exactly 1.0. The first manager survives scene loads; the
// copy each reload brings is destroyed.

#include "engine/audio/audio_source.hpp"
#include "engine/component.hpp"
#include "engine/ref.hpp"

class Sound_Manager : public engine::Component {
public:
    using Source = engine::Ref<engine::AudioSource>;

    static inline engine::Ref<Sound_Manager> instance;

    Source BTN_click;
    Source Collect_Clue;
    Source lying_Sound;
    Source not_Lying_Sound;
    Source character_Hit_Sound;
    Source jail_Bar_Shutdown;
    Source lvl_Win_Sound;
    Source lvl_Fail_Sound;
    Source Money_Sound;
    Source congratulation_Sound;
    Source electric_Current_Sound;
    Source hit_Sound;

    void BT_CLICK_Sound();
    void BT_CollectClue();
    void BT_Lying_Sound();
    void BT_Not_Lying_Sound();
    void BT_CharacterHit_Sound();
    void BT_Hit_Sound();
    void BT_Electric_CurrentSound();
    void BT_Jail_Bar_Shutdown();
    void BT_CongratulationSound();
    void LEVEL_Win_Sound();
    void LEVEL_Fail_Sound();
    void BT_Money_Sound();

    void Vibrate_Call();
    void Vibrate_Good();
    void Vibrate_Wrong();
    void Vibrate_Lying();
    void Vibrate_Hitting();

    void Game_PlaySound_Start() {}
    void Game_PlaySound_Stop() {}

protected:
    void awake() override;
};
