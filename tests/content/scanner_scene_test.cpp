// The scanner of every crime scene as the player handles it: pressed and dragged, it is
// no tap on the scene.

#include <gtest/gtest.h>

#include <string>

#include "content/game_scene/game_scene.hpp"
#include "engine/camera/camera.hpp"
#include "engine/event_journal.hpp"
#include "engine/prefs/prefs_store.hpp"
#include "engine/world.hpp"
#include "game/core/crime_scenes.hpp"
#include "game/core/environment_manager.hpp"
#include "game/core/zev_game_manager.hpp"
#include "game/core/zev_ui_manager.hpp"

namespace {

using engine::GameObject;
using engine::PointerPhase;
using engine::Vec2;

// One crime scene with its scanning phase open on the overview from above.
struct ScanningScene {
    engine::World world;
    explicit ScanningScene(int environment) {
        world.prefs().set_int("EnvironmentObject", environment);
        content::register_game_scene(world);
        EXPECT_TRUE(world.load_scene_now(content::kGameSceneName));
        world.step();
        ZEV_UIManager::instance->storyTellingPNL->set_active(false);
        ZEV_GameManager::instance->SetCameraAsPerView(3);
        ZEV_UIManager::instance->EnableAndDisableSuspectCollectPanel(true);
        world.step_seconds(1.0);  // the camera has arrived
        world.journal().take();
    }
    GameObject& scanner() { return *EnvironmentManager::instance->ScannerObject; }
    Vec2 on_screen(const GameObject& o) {
        const engine::Vec3 p = world.main_camera()->world_to_screen(o.world_position());
        return {p.x, p.y};
    }
    int failure_vibrations() {
        int n = 0;
        for (const auto& e : world.journal().take())
            n += e["kind"] == "vibration" && e["haptic"] == "failure";
        return n;
    }
};

}  // namespace

TEST(ScannerScene, PressingAndDraggingTheScannerIsNoWrongTap) {
    for (int environment = 0; environment < crime_scenes::kCount; ++environment) {
        SCOPED_TRACE("crime scene " + std::to_string(environment));
        ScanningScene s(environment);
        const Vec2 from = s.on_screen(s.scanner());
        const Vec2 to{540, 700};
        s.world.input().queue({PointerPhase::Down, from});
        s.world.step();
        for (int i = 1; i <= 10; ++i) {
            const float t = static_cast<float>(i) / 10.0f;
            s.world.input().queue({PointerPhase::Move, {from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t}});
            s.world.step();
        }
        s.world.input().queue({PointerPhase::Up, to});
        s.world.step();
        EXPECT_NEAR(s.on_screen(s.scanner()).y, to.y, 5.0f) << "the scanner was dragged";
        EXPECT_EQ(s.failure_vibrations(), 0);

        // Where the scanner lay before, a tap now meets nothing: that one is wrong.
        s.world.input().queue_tap(from);
        s.world.step();
        EXPECT_EQ(s.failure_vibrations(), 1);
    }
}
