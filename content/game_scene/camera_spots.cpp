// The scene camera and the camera spots it blends between.
//
//   0, 1, 2   close view of person 1, 2, 3 at the line-up
//   3         the scanning overview, straight down on the crime-scene floor
//   4         the interrogation room's overview of the line-up
//   5         the interrogation chair and the lie detector
//   6 ..      two intro views per crime scene: 6/7 for scene 0, 8/9 for 1, and so on

#include <array>
#include <string>

#include "content/game_scene/game_scene_builders.hpp"
#include "content/game_scene/scene_builder_util.hpp"
#include "content/game_scene/scene_layout.hpp"
#include "engine/camera/camera.hpp"
#include "engine/camera/camera_rig.hpp"
#include "engine/prefs/prefs_store.hpp"
#include "engine/world.hpp"
#include "game/core/crime_scenes.hpp"
#include "game/core/environment_manager.hpp"
#include "game/core/zev_game_manager.hpp"

namespace content::scene {

namespace {

// Blend time before the intro tour sets its own (the rig's scene setting).
constexpr float kInitialBlend = 1.0f;

struct Pose {
    Vec3 position;
    Vec3 euler;  // degrees
};

// A pose at `eye` looking at `target`, world up kept up.
Pose looking(Vec3 eye, Vec3 target) {
    return {eye, engine::Quat::look_rotation(target - eye, Vec3::up()).to_euler()};
}

// Intro views per crime scene: a first view at level start and a second the tour moves to.
constexpr std::array<std::array<Vec3, 4>, crime_scenes::kCount> kIntroViews = {{
    // eye 1, target 1, eye 2, target 2
    {{{-170, 210, -440}, {20, 30, 20}, {190, 330, -330}, {-40, 10, 60}}},    // living room: the body
    {{{150, 200, -450}, {-10, 60, 120}, {-190, 300, -300}, {40, 40, 120}}},  // shop: counter and till
    {{{-160, 230, -440}, {60, 60, 180}, {200, 320, -260}, {100, 60, 230}}},  // office: server cabinet
    {{{-200, 260, -480}, {0, 20, 120}, {220, 380, -200}, {-20, 0, 140}}},    // road: the two cars
    {{{-180, 260, -440}, {0, 20, 60}, {200, 320, -300}, {0, 50, 120}}},      // dining room: the table
    {{{170, 300, -430}, {0, 20, 160}, {-190, 360, -260}, {0, 40, 230}}},     // gallery: the empty frame
    {{{-170, 260, -440}, {40, 10, 130}, {20, 330, -330}, {-20, 30, 180}}},   // hotel room: the bed
    {{{160, 270, -460}, {-20, 20, 130}, {-200, 320, -260}, {0, 40, 160}}},   // workshop: the burnt bench
}};

Pose spot_pose(int index) {
    if (index >= 0 && index <= 2) {
        // Close view of one person from in front, the face in the upper half of
        // the screen and the chest low, where the clipboard opens over it.
        const Vec3 spot = room_to_world(line_up_spot(index + 1));
        return looking(spot + Vec3{-200, 150, 0}, spot + Vec3{0, 118, 0});
    }
    switch (index) {
        // Straight down: the screen's up is the scene's +Z and its right the scene's +X.
        case 3:
            return {kScanningOverviewPosition, {90, 0, 0}};
        case 4:
            // From a little to the side, so the detector beside the chair stays out of the middle.
            return looking(room_to_world({-400, 380, 150}), room_to_world(kLineUpPosition + Vec3{0, 95, 10}));
        case 5:
            // The chair and the detector's screen beside it, both in view.
            return looking(room_to_world({-440, 200, -230}), room_to_world(Vec3{-140, 92, -55}));
        default:
            break;
    }
    const int environment = (index - crime_scenes::kFirstIntroSpot) / 2;
    const auto& views = kIntroViews[static_cast<size_t>(environment)];
    const bool second = index == crime_scenes::second_intro_view(environment);
    return second ? looking(views[2], views[3]) : looking(views[0], views[1]);
}

}  // namespace

int opening_camera_spot(engine::World& w) {
    // The environment manager resets an index past the crime scenes to 0 when the scene starts.
    const int environment = w.prefs().get_int(EnvironmentManager::ENVIRONMENT_PREFS);
    return crime_scenes::first_intro_view(crime_scenes::known(environment) ? environment : 0);
}

engine::GameObject* build_main_camera(engine::World& w, int first_active_spot) {
    GameObject* camera = w.create("Main Camera");
    camera->set_tag("MainCamera");
    const Pose pose = spot_pose(first_active_spot);
    camera->transform().position = pose.position;
    camera->transform().euler = pose.euler;
    camera->add<engine::Camera>();
    camera->add<engine::CameraRig>(kInitialBlend);
    return camera;
}

void build_camera_spots(engine::World& w, ZEV_GameManager& game, int first_active_spot) {
    GameObject* root = w.create("CameraSpots");
    game.cameraSpots.clear();
    for (int i = 0; i < crime_scenes::kCameraSpots; ++i) {
        const Pose pose = spot_pose(i);
        GameObject* spot = make_node(w, root, "CameraSpot_" + std::to_string(i), pose.position, pose.euler);
        spot->add<engine::CameraSpot>();
        spot->set_active(i == first_active_spot);
        game.cameraSpots.emplace_back(spot);
    }
}

}  // namespace content::scene
