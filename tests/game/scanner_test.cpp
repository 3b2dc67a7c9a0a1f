/*
 * Checks that a pointer can drag the scanner and that suspects light up while the scanner overlaps
 * them. ScannerScene sets up the camera, the scanner, two suspects, a crate and the congratulation
 * panel, with the colliders apart, so a contact comes from a move the test makes. Queued input and
 * positions written to a transform take effect in the next world step: the drag moves the scanner,
 * the physics finds the overlap, and the suspect's flag and aura follow. The drag tests compute
 * the expected positions with the scene's own camera.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/camera/camera.hpp"
#include "engine/game_object.hpp"
#include "engine/particles/particle_system.hpp"
#include "engine/physics/collider.hpp"
#include "engine/pointer_router.hpp"
#include "engine/world.hpp"
#include "game/core/scene_contract.hpp"
#include "game/core/zev_ui_manager.hpp"
#include "game/investigation/clue_finder.hpp"
#include "game/investigation/collectible_clue.hpp"
#include "game/investigation/scanner_handler.hpp"

using engine::GameObject;
using engine::PointerPhase;
using engine::Vec2;
using engine::Vec3;

namespace {

// Straight-line distance, for comparing with a tolerance where a position has gone through the
// camera's projection and back.
float gap(Vec3 a, Vec3 b) {
    const Vec3 d = a - b;
    return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
}

// A tilted camera over a crime scene with a scanner and two suspects, and an
// interface manager that owns the congratulation panel.
struct ScannerScene {
    engine::World world;
    engine::Camera* camera = nullptr;
    ZEV_UIManager* ui = nullptr;
    GameObject* congratulationPanel = nullptr;
    GameObject* scanner = nullptr;
    // The index equals the suspect_ID; suspect() and aura() look up by it.
    std::vector<GameObject*> suspects;
    GameObject* crate = nullptr;  // a collider that is not a suspect

    ScannerScene() {
        engine::World::BuildBatch batch(world);
        GameObject* cam = world.create("Main Camera");
        cam->set_tag("MainCamera");
        cam->transform().position = {0, 6, -4};
        // With this tilt the plane parallel to the screen is not aligned with the world's axes, so
        // a drag that simply moved along world x and y would miss the expected points.
        cam->transform().euler = {35, 10, 0};  // looking down and a little to the side
        camera = cam->add<engine::Camera>();

        GameObject* canvas = world.create("Canvas");
        congratulationPanel = world.create("congratulationPanel", canvas);
        congratulationPanel->set_active(false);
        GameObject* uiObject = world.create("UIManager");
        ui = uiObject->add<ZEV_UIManager>();
        ui->congratulationPanel = congratulationPanel;

        GameObject* scene = world.create("Environment_0");
        scanner = world.create("Scanner", scene);
        scanner->set_layer(contract::kScannerLayer);
        // A box is given by its full size, so the scanner reaches 0.75 to each side. The suspects
        // at x = -4 and 4 begin at 3.5 from the middle, which leaves a gap of 2.75.
        scanner->transform().position = {0, 0, 8};
        auto* trigger = scanner->add<engine::BoxCollider>(Vec3{1.5f, 1.5f, 1.5f});
        trigger->is_trigger = true;
        scanner->add<ScannerHandler>();
        scanner->add<ClueFinder>();

        for (int i = 0; i < 2; ++i) {
            GameObject* s = world.create("Suspect_" + std::to_string(i), scene);
            s->transform().position = {-4.0f + 8.0f * static_cast<float>(i), 0, 8};
            s->add<engine::BoxCollider>(Vec3{1, 1, 1});
            s->add<SuspectCollectManager>()->suspect_ID = i;
            world.create(contract::kClueMarker.leaf(), s);
            GameObject* aura = world.create(ClueFinder::AURA_NAME, s);
            engine::ParticleSettings glow;
            // The particles do not start by themselves, so an aura found emitting was started by
            // the game code.
            glow.play_on_awake = false;
            aura->add<engine::ParticleSystem>(glow);
            aura->set_active(false);
            suspects.push_back(s);
        }
        crate = world.create("Crate", scene);
        // The crate spans z 13.5 to 14.5 and the scanner ends at 8.75, so they do not touch at the
        // start.
        crate->transform().position = {0, 0, 14};
        crate->add<engine::BoxCollider>(Vec3{1, 1, 1});
        world.step();
    }

    // Drops the depth; going back to the world needs a depth supplied again.
    Vec2 screen_of(Vec3 p) const {
        const Vec3 s = camera->world_to_screen(p);
        return {s.x, s.y};
    }
    SuspectCollectManager* suspect(int i) const {
        return suspects[static_cast<size_t>(i)]->get<SuspectCollectManager>();
    }
    GameObject* aura(int i) const {
        return suspects[static_cast<size_t>(i)]->find_child(ClueFinder::AURA_NAME);
    }

    // Press at `from`, move through `path` one frame each, release at the end.
    void drag(Vec2 from, const std::vector<Vec2>& path, const std::function<void()>& after_each_move = {}) {
        // Press, moves and release get a frame each, so they are handled one after another and not
        // merged into one step.
        world.input().queue({PointerPhase::Down, from});
        world.step();
        for (Vec2 p : path) {
            world.input().queue({PointerPhase::Move, p});
            world.step();
            // Runs after the step that handled the move, so the callback sees the new position.
            if (after_each_move) after_each_move();
        }
        // With an empty path the release lands on the press point.
        world.input().queue({PointerPhase::Up, path.empty() ? from : path.back()});
        world.step();
    }
};

TEST(ScannerDrag, KeepsTheGripPointUnderTheFingerInTheScreenParallelPlane) {
    ScannerScene scene;
    const Vec3 start = scene.scanner->world_position();
    // Grip the scanner off its centre, on its near face.
    const Vec3 grip = start + Vec3{0.4f, 0.3f, -0.75f};
    const Vec2 press = scene.screen_of(grip);
    // If something else lay in front, the press would grip that, and the checks below would say
    // nothing about the scanner.
    ASSERT_EQ(scene.world.pointer_router().scene_object_at(press), scene.scanner);
    // This is the depth of the scanner's centre, not of the gripped face. Unprojecting the finger
    // at this depth gives a point in the plane through the centre, and gripOffset is the fixed
    // vector from there to the centre. At the press point the two add up to the start, so the
    // scanner must not jump when it is gripped.
    const float depth = scene.camera->world_to_screen(start).z;
    const Vec3 gripOffset = start - scene.camera->screen_to_world({press.x, press.y, depth});

    const std::vector<Vec2> path = {press + Vec2{30, 10}, press + Vec2{120, -60}, press + Vec2{-200, 250}};
    size_t step = 0;
    scene.drag(press, path, [&] {
        // The index goes up here, so the message below counts the moves from 1.
        const Vec2 finger = path[step++];
        const Vec3 now = scene.scanner->world_position();
        // The scanner stays at its starting depth from the camera...
        EXPECT_NEAR(scene.camera->world_to_screen(now).z, depth, 1e-3f);
        // ...and the point it was gripped by stays under the finger.
        const Vec3 under = scene.camera->screen_to_world({finger.x, finger.y, depth});
        EXPECT_LT(gap(now, under + gripOffset), 1e-3f) << "after move " << step;
    });
    // Read after the release: the scanner stays where it was let go instead of returning to its
    // start.
    EXPECT_GT(gap(scene.scanner->world_position(), start), 1.0f);
}

TEST(ScannerDrag, DoesNothingWhileTheCongratulationPanelIsOpen) {
    ScannerScene scene;
    const Vec3 start = scene.scanner->world_position();
    const Vec2 press = scene.screen_of(start);

    scene.congratulationPanel->set_active(true);
    scene.drag(press, {press + Vec2{100, 0}, press + Vec2{200, 50}});
    // No tolerance here, because a refused drag must leave the position untouched.
    EXPECT_EQ(scene.scanner->world_position(), start);

    // A press refused while the panel was open stays refused when the panel closes mid-drag.
    scene.world.input().queue({PointerPhase::Down, press});
    scene.world.step();
    // The events are written out instead of using drag(), since the panel has to close between the
    // press and the move.
    scene.congratulationPanel->set_active(false);
    scene.world.input().queue({PointerPhase::Move, press + Vec2{150, 0}});
    scene.world.step();
    EXPECT_EQ(scene.scanner->world_position(), start);
    // Ends the refused press, so that the drag below begins with a new one.
    scene.world.input().queue({PointerPhase::Up, press + Vec2{150, 0}});
    scene.world.step();

    // Once it is closed the scanner follows again.
    scene.drag(press, {press + Vec2{100, 0}});
    EXPECT_NE(scene.scanner->world_position(), start);
}

TEST(ClueFinder, LightsASuspectWhileTheScannerOverlapsIt) {
    ScannerScene scene;
    for (int i = 0; i < 2; ++i) {
        EXPECT_FALSE(scene.suspect(i)->isScannerOn);
        EXPECT_FALSE(scene.aura(i)->active_self());
    }

    // The scanner now spans x 3.75 to 5.25 and suspect 1 spans 3.5 to 4.5, so they overlap;
    // suspect 0 ends at -3.5, far outside.
    scene.scanner->transform().position = scene.suspects[1]->transform().position + Vec3{0.5f, 0, 0};
    scene.world.step();
    EXPECT_TRUE(scene.suspect(1)->isScannerOn);
    EXPECT_TRUE(scene.aura(1)->active_self());
    EXPECT_TRUE(scene.aura(1)->get<engine::ParticleSystem>()->is_emitting());
    EXPECT_FALSE(scene.suspect(0)->isScannerOn);
    EXPECT_FALSE(scene.aura(0)->active_self());

    // Back between the suspects. Leaving has to undo three things: the flag, the aura object and
    // its emission.
    scene.scanner->transform().position = {0, 0, 8};
    scene.world.step();
    EXPECT_FALSE(scene.suspect(1)->isScannerOn);
    EXPECT_FALSE(scene.aura(1)->active_self());
    EXPECT_FALSE(scene.aura(1)->get<engine::ParticleSystem>()->is_emitting());
}

TEST(ClueFinder, IgnoresCollidersWithoutASuspect) {
    ScannerScene scene;
    scene.scanner->transform().position = scene.crate->transform().position;
    scene.world.step();
    // Without this count the test would also pass if the two boxes never met.
    EXPECT_EQ(scene.world.physics().touching_count(), 1u);  // the overlap is seen...
    EXPECT_FALSE(scene.suspect(0)->isScannerOn);            // ...and nothing is lit
    EXPECT_FALSE(scene.suspect(1)->isScannerOn);
    scene.scanner->transform().position = {0, 0, 8};
    scene.world.step();
    EXPECT_EQ(scene.world.physics().touching_count(), 0u);
}

}  // namespace
