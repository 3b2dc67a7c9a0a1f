// The interface root: the "Canvas" with its always-visible labels, then the
// panels of each area in drawing order (later ones draw on top):
// interrogation panels, the investigation panels (suspect strip, story, tap
// panel, congratulation panel), the win / lose panels, and the settings.

#include "content/game_scene/game_scene_builders.hpp"
#include "content/game_scene/scene_builder_util.hpp"
#include "engine/ui/ui.hpp"
#include "engine/world.hpp"
#include "game/audio/settings_manager.hpp"
#include "game/audio/settings_switches.hpp"
#include "game/core/zev_game_manager.hpp"
#include "game/core/zev_ui_manager.hpp"
#include "game/economy/money_and_upgrade_manager.hpp"

namespace content::scene {

namespace {

using engine::UiRect;

// A manager the scene root made before the canvas, found by its object's name.
template <class T>
T* find_component(engine::World& w, const char* name) {
    GameObject* holder = w.find(name);
    return holder ? holder->get<T>() : nullptr;
}

void build_hud(engine::World& w, GameObject* canvas, ZEV_UIManager& ui) {
    // Written at level start: "Level - " and the level number.
    GameObject* level = make_label(w, canvas, "LVL_NO_TXT", UiRect::at(30, 30, 520, 80), "Level - ", 52,
                                   engine::HorizontalAlign::Left);
    ui.LVL_NO_TXT = level->get<engine::Label>();

    // The balance, written by the money account.
    make_image(w, canvas, "MoneyIcon", UiRect::at(600, 38, 64, 64), {1, 1, 1, 1}, "coin", false);
    GameObject* money = make_label(w, canvas, "playerMoneyTXT", UiRect::at(672, 30, 240, 80), "", 48,
                                   engine::HorizontalAlign::Left);
    if (auto* account = find_component<MoneyAndUpgradeManager>(w, "MoneyAndUpgradeManager")) {
        account->playerMoneyTXT = money->get<engine::Label>();
    }
}

// The settings button and its pop-up with the sound and vibration switches.
void build_settings(engine::World& w, GameObject* canvas) {
    GameObject* popup = make_image(w, canvas, "SettingsPopUp", UiRect::full(), {0, 0, 0, 0.6f});
    GameObject* box =
        make_image(w, popup, "SettingsBox", UiRect::centered(760, 620), {0.12f, 0.14f, 0.2f, 0.97f});
    make_label(w, box, "SettingsTitle", UiRect::at(0, 30, 760, 100), "Settings", 64);
    GameObject* sound =
        make_button(w, box, "Sound_BTN", UiRect::at(120, 190, 220, 220), {0.2f, 0.5f, 0.9f, 1});
    GameObject* sound_icon = make_image(w, sound, "R_sound_Img", UiRect::inset(30, 30, 30, 30), {1, 1, 1, 1},
                                        "icon_sound_on", false);
    GameObject* vibrate =
        make_button(w, box, "Vibrate_BTN", UiRect::at(420, 190, 220, 220), {0.2f, 0.5f, 0.9f, 1});
    GameObject* vibrate_icon = make_image(w, vibrate, "R_Vibrate_Img", UiRect::inset(30, 30, 30, 30),
                                          {1, 1, 1, 1}, "icon_vibrate_on", false);
    GameObject* close = make_text_button(w, box, "CloseSettings_BTN", UiRect::at(230, 460, 300, 110),
                                         {0.8f, 0.3f, 0.3f, 1}, "Close", 48);
    popup->set_active(false);
    GameObject* open =
        make_button(w, canvas, "Settings_BTN", UiRect::at(950, 24, 100, 100), {0.3f, 0.3f, 0.35f, 0.9f});
    make_image(w, open, "Gear", UiRect::inset(14, 14, 14, 14), {1, 1, 1, 1}, "icon_settings", false);

    // The switch buttons call Sound_Music_ON_Off("SOUND" / "VIBRATE"); the settings and close
    // buttons open and close the pop-up.
    if (auto* switches = find_component<Sound_Music_Vibrate_Manager>(w, "Sound_Music_Vibrate_Manager")) {
        switches->R_sound_Img = sound_icon->get<engine::Image>();
        switches->R_Vibrate_Img = vibrate_icon->get<engine::Image>();
        switches->S_ON_Img = "icon_sound_on";
        switches->S_Off_Img = "icon_sound_off";
        switches->V_ON_Img = "icon_vibrate_on";
        switches->V_Off_Img = "icon_vibrate_off";
        engine::Ref<Sound_Music_Vibrate_Manager> target(switches);
        sound->get<engine::Button>()->add_listener([target] {
            if (target) target->Sound_Music_ON_Off("SOUND");
        });
        vibrate->get<engine::Button>()->add_listener([target] {
            if (target) target->Sound_Music_ON_Off("VIBRATE");
        });
    }
    if (auto* settings = find_component<SettingManager>(w, "SettingManager")) {
        settings->PopUpObj = popup;
        engine::Ref<SettingManager> target(settings);
        for (GameObject* button : {open, close}) {
            button->get<engine::Button>()->add_listener([target] {
                if (target) target->OpenAndCloseSettings();
            });
        }
    }
}

}  // namespace

void build_canvas(engine::World& w, ZEV_UIManager& ui, ZEV_GameManager& game) {
    GameObject* canvas = w.create("Canvas");
    canvas->add<engine::Canvas>();
    canvas->add<UiRect>(UiRect::full());

    build_hud(w, canvas, ui);
    build_interrogation_panels(w, canvas, ui, game);
    build_investigation_panels(w, canvas, ui);
    build_verdict_panels(w, canvas, ui);
    build_settings(w, canvas);
}

}  // namespace content::scene
