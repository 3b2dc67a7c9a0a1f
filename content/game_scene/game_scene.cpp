#include "content/game_scene/game_scene.hpp"

#include <string>

#include "content/audio/sound_clips.hpp"
#include "content/catalogue.hpp"
#include "content/catalogue_check.hpp"
#include "content/game_scene/game_scene_builders.hpp"
#include "content/game_scene/props/textures.hpp"
#include "engine/assets/assets.hpp"
#include "engine/world.hpp"
#include "game/analytics/analytics_lvl_data_sent_manager.hpp"
#include "game/analytics/sdk_startup.hpp"
#include "game/audio/haptic_feedback_manager.hpp"
#include "game/audio/settings_manager.hpp"
#include "game/audio/settings_switches.hpp"
#include "game/audio/sound_manager.hpp"
#include "game/core/constant_keys.hpp"
#include "game/core/data_manager.hpp"
#include "game/core/environment_manager.hpp"
#include "game/core/zev_game_manager.hpp"
#include "game/core/zev_ui_manager.hpp"
#include "game/economy/money_and_upgrade_manager.hpp"
#include "game/speech/text_to_speech_manager.hpp"

namespace content {

namespace {

using engine::GameObject;

// One root object per manager, named after its class.
template <class T>
T* add_manager(engine::World& w, const char* name) {
    return w.create(name)->add<T>();
}

// The sound manager brings its twelve sources as children. On a reload the
// first manager (kept across loads) goes on serving and this copy removes itself.
void build_sound_manager(engine::World& w) {
    GameObject* holder = w.create("Sound_Manager");
    auto* sound = holder->add<Sound_Manager>();
    add_sound_manager_sources(*holder, *sound);
}

}  // namespace

void build_game_scene(engine::World& w, const GameSceneHooks& hooks) {
    scene::ensure_game_textures(w.assets());

    // The SDK start-ups come first, so analytics is up before the level-start event.
    add_manager<Analytics_Init>(w, "Analytics_Init");
    add_manager<SocialSdkInit>(w, "SocialSdkInit");
    // Managers first, so that each area's builder can bind what it builds.
    auto* game = add_manager<ZEV_GameManager>(w, "ZEV_GameManager");
    auto* ui = add_manager<ZEV_UIManager>(w, "ZEV_UIManager");
    auto* environments = add_manager<EnvironmentManager>(w, "EnvironmentManager");
    auto* data = add_manager<DataManager>(w, "DataManager");
    // A stored catalogue is played only when the game could finish it; the check is the content check's.
    data->whyStoredCatalogueUnplayable = [](std::string_view text) { return why_not_playable(text); };
    data->isStoredPlayableCopy = is_stored_shipped_catalogue;
    data->onStoredCatalogueChecked = hooks.stored_catalogue_checked;
    add_manager<Analytics_LVL_Data_sent_Manager>(w, "Analytics_LVL_Data_sent_Manager");
    build_sound_manager(w);
    add_manager<HapticFeedbackManager>(w, "HapticFeedbackManager");
    add_manager<ConstantKeys>(w, "ConstantKeys");
    add_manager<TextToSpeechManager>(w, "TextToSpeechManager");
    // Bound to their labels and pop-up by the canvas builder, which finds them by name.
    add_manager<MoneyAndUpgradeManager>(w, "MoneyAndUpgradeManager");
    add_manager<SettingManager>(w, "SettingManager");
    add_manager<Sound_Music_Vibrate_Manager>(w, "Sound_Music_Vibrate_Manager");

    // The catalogue the scene is authored with; the data manager replaces it
    // with the stored copy once one exists.
    game->levelDataRef = shipped_catalogue();

    const int opening_spot = scene::opening_camera_spot(w);
    scene::build_main_camera(w, opening_spot);
    const scene::EnvironmentParts parts =
        scene::build_environments(w, game->levelDataRef, *environments, *game);
    scene::build_people(w, parts, *game);
    scene::build_camera_spots(w, *game, opening_spot);
    scene::build_effect_templates(w, *game);
    scene::build_canvas(w, *ui, *game);
}

void prepare_scene_for_showing(const engine::Assets& assets) {
    scene::paint_scene_textures(assets);
    for (const std::string& name : assets.mesh_names()) assets.mesh(name)->settle();
}

void register_game_scene(engine::World& world, GameSceneHooks hooks) {
    world.register_scene(std::string(kGameSceneName),
                         [hooks = std::move(hooks)](engine::World& w) { build_game_scene(w, hooks); });
}

}  // namespace content
