#pragma once
// Opens and closes the settings pop-up.

#include "engine/component.hpp"
#include "engine/game_object.hpp"
#include "engine/ref.hpp"

class SettingManager : public engine::Component {
public:
    engine::Ref<engine::GameObject> PopUpObj;

    void OpenAndCloseSettings();
};
