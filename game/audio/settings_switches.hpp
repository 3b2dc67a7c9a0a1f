#pragma once
// The sound and vibration switches of the settings pop-up. The switches live only
// in the store ("Sound_Volume", "VIBRATION": 1.0 on, 0.0 off); this component flips
// them, shows their icons, sets the master volume and keeps the screen awake.

#include <string>

#include "engine/component.hpp"
#include "engine/ref.hpp"
#include "engine/ui/graphic.hpp"

class Sound_Music_Vibrate_Manager : public engine::Component {
public:
    engine::Ref<engine::Image> R_sound_Img;
    engine::Ref<engine::Image> R_Vibrate_Img;
    // Pictures: names of texture assets shown on the two icons.
    std::string S_ON_Img;
    std::string S_Off_Img;
    std::string V_ON_Img;
    std::string V_Off_Img;

    // "SOUND" or "VIBRATE"; any other text changes no switch.
    void Sound_Music_ON_Off(const std::string& str);

    void describe_state(nlohmann::ordered_json& out) const override;

protected:
    void start() override;

private:
    void CheckSound_Music();
};
