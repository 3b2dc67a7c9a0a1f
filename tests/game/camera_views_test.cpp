/*
 * Builds a small world of camera spots, panels, environments and an interrogation room, then
 * drives it frame by frame to check which view is shown and when. Each test constructs its own
 * scene, steps once so that the managers start, calls a method of the game or interface manager,
 * and reads back the active spot, the rig's blend and the panels' active flags. Flags change as
 * soon as a call is made, whereas the rig's current spot is read after a further step. Two
 * switches leave out the environment manager or the interface manager, to show what the game
 * manager does without them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/camera/camera.hpp"
#include "engine/camera/camera_rig.hpp"
#include "engine/game_object.hpp"
#include "engine/physics/collider.hpp"
#include "engine/prefs/memory_prefs.hpp"
#include "engine/services/debug_log.hpp"
#include "engine/ui/ui.hpp"
#include "engine/world.hpp"
#include "game/core/crime_scenes.hpp"
#include "game/core/environment_manager.hpp"
#include "game/core/zev_game_manager.hpp"
#include "game/core/zev_ui_manager.hpp"
#include "game/fixture/camera_stage.hpp"
#include "game/fixture/interrogation_room.hpp"

using engine::GameObject;

namespace {

constexpr float kSceneBlend = 1.25f;  // the rig's own setting before the tour

// Camera spots, the story panel, the scanning panel, the environments and the
// interrogation room with its persons and panels.
struct ViewsScene : fixture::CameraStage {
    // The world is given pointers to these two services, so they are declared before it: members
    // are destroyed in reverse order, and the world goes first.
    engine::MemoryPrefs prefs;
    engine::DebugLog log;
    engine::World world{engine::Services{.prefs = &prefs, .log = &log}};

    ZEV_GameManager* game = nullptr;
    ZEV_UIManager* ui = nullptr;
    GameObject* storyPanel = nullptr;
    GameObject* storyLine = nullptr;
    GameObject* suspectPanel = nullptr;
    // Crime scenes sit at their own index and the interrogation room comes last, at index kCount;
    // the room test relies on that order.
    std::vector<GameObject*> environments;
    std::vector<GameObject*> people;
    fixture::InterrogationRoom room;
    EnvironmentManager* environmentManager = nullptr;

    // The batch stays open until the constructor returns, so references assigned after add() are
    // in place before it closes. A test then needs one world.step() before it looks at the result.
    explicit ViewsScene(int environment, bool withEnvironments = true, bool withInterface = true) {
        // Stored before any object exists, so a component finds the chosen environment however
        // early it reads it.
        prefs.set_int("EnvironmentObject", environment);
        engine::World::BuildBatch batch(world);
        build_camera(world, kSceneBlend, 1.0f);

        GameObject* canvas = world.create("Canvas");
        canvas->add<engine::Canvas>();
        storyPanel = panel("storyTellingPNL", canvas);
        // The panels and the story line start hidden, so a test that later finds one active knows
        // that the managers opened it.
        storyPanel->set_active(false);
        storyLine = fixture::build(world, storyPanel, contract::kStoryLine, true);
        fixture::build(world, storyPanel, contract::kStoryLabel, true)->add<engine::Label>();
        storyLine->set_active(false);
        suspectPanel = panel("suspectPanel", canvas);
        suspectPanel->set_active(false);
        GameObject* strip = panel("suspectContent", canvas);
        // Three slots, one for each of the three suspects given to every level below.
        for (int i = 0; i < 3; ++i)
            panel(contract::kSlotPicture.leaf(), panel("Slot_" + std::to_string(i), strip));
        build_tap_panel(world, canvas);
        build_arrows(world, canvas);

        GameObject* environmentRoot = world.create("Environments");
        for (int e = 0; e < crime_scenes::kCount; ++e) {
            GameObject* scene = world.create("Environment_" + std::to_string(e), environmentRoot);
            world.create("Scanner", scene);
            environments.push_back(scene);
        }
        GameObject* roomObject = world.create("InterrogationRoom", environmentRoot);
        environments.push_back(roomObject);
        room.build(world, roomObject, canvas);
        people = room.people;
        if (withEnvironments) {
            environmentManager = world.create("EnvironmentManager")->add<EnvironmentManager>();
            // Filled in the order of the vector, so the manager's indices agree with the ones the
            // tests use.
            for (GameObject* e : environments) environmentManager->environmentObjects.emplace_back(e);
        }

        game = world.create("GameManager")->add<ZEV_GameManager>();
        bind_stage(*game);
        // Four levels cover the environment indices 0 to 3; the test with kCount + 3 deliberately
        // goes beyond the list of scenes.
        game->levelDataRef.levelInfos.resize(4);
        for (auto& level : game->levelDataRef.levelInfos) level.suspectsOfLevels = 3;
        room.bind(*game);

        // Without the interface manager the panels and arrows still exist, but nothing of that
        // manager's can open or change them.
        if (withInterface) {
            ui = world.create("UIManager")->add<ZEV_UIManager>();
            ui->storyTellingPNL = storyPanel;
            ui->suspectPanel = suspectPanel;
            ui->suspectContent = strip;
            bind_stage(*ui);
            room.bind(*ui);
        }
    }

    GameObject* panel(const std::string& name, GameObject* parent) {
        return fixture::panel(world, name, parent);
    }
};

// What the tour shows at the end of a frame.
struct TourState {
    // Index of the active spot, or -1 when none is active.
    int spot;
    // The rig's default setting, which is separate from the duration of the blend in progress.
    float blend;
    // True only while both the panel and its line are switched on, so hiding either one ends the
    // story here.
    bool story;
    bool scanning;
    bool operator==(const TourState&) const = default;
};

// GoogleTest uses this operator to print a failed comparison as readable fields instead of raw
// bytes.
std::ostream& operator<<(std::ostream& os, const TourState& s) {
    return os << "{spot " << s.spot << ", blend " << s.blend << ", story " << s.story << ", scanning "
              << s.scanning << "}";
}

TourState state_of(const ViewsScene& scene) {
    return {scene.game->ActiveCameraSpot(), scene.rig->default_blend,
            scene.storyPanel->active_self() && scene.storyLine->active_self(),
            scene.suspectPanel->active_self()};
}

TEST(CameraTour, MovesThroughBothIntroViewsToTheScanningOverview) {
    ViewsScene scene(2);
    scene.world.step();
    EXPECT_EQ(state_of(scene), (TourState{10, kSceneBlend, true, false}));

    scene.ui->TapAndContinueToStory(1);
    // Taken right after the tap and before any step, so the frame numbers below are distances from
    // the tap.
    const uint64_t tap = scene.world.frame_count();
    // Frames after the tap at which something changes: 0.1 s, 2.1 s and 3.1 s.
    struct Expect {
        uint64_t frame;
        TourState state;
    };
    // At 60 frames a second the changes fall on frames 6, 126 and 186, since 0.1 x 60 = 6. Each is
    // paired with the frame before it, which must still show the old state, so a change one frame
    // early or late fails. Between 126 and 185 the story is gone but the camera still holds the
    // second view.
    const Expect timeline[] = {
        {5, {10, kSceneBlend, true, false}}, {6, {11, 2.0f, true, false}},    {125, {11, 2.0f, true, false}},
        {126, {11, 2.0f, false, false}},     {185, {11, 2.0f, false, false}}, {186, {3, 0.5f, false, true}},
    };
    for (const Expect& e : timeline) {
        // Steps only the distance left to the next entry, for example 125 - 6 = 119 frames. The
        // entries must stay in ascending order, because the world cannot step backwards.
        scene.world.step_frames(static_cast<int>(tap + e.frame - scene.world.frame_count()));
        SCOPED_TRACE(e.frame);
        EXPECT_EQ(state_of(scene), e.state);
        // The rig must have taken up the new spot in this same frame and with 2.0 rather than the
        // scene's 1.25. The blend therefore has to be set no later than the moment the rig notices
        // the change of spot.
        if (e.frame == 6) {
            EXPECT_EQ(scene.rig->current_spot(), scene.spots[11]->get<engine::CameraSpot>());
            EXPECT_FLOAT_EQ(scene.rig->blend_duration(), 2.0f);
        }
    }
    // The story flag would also be false if just the line were hidden, so the panel is checked by
    // itself.
    EXPECT_FALSE(scene.storyPanel->active_self());
    EXPECT_TRUE(scene.environments[2]->find_child("Scanner")->active_self());
    EXPECT_EQ(scene.rig->current_spot(), scene.spots[3]->get<engine::CameraSpot>());
    EXPECT_FLOAT_EQ(scene.rig->blend_duration(), 0.5f);

    // The level keeps the short blend.
    scene.world.step_seconds(5.0);
    EXPECT_EQ(state_of(scene), (TourState{3, 0.5f, false, true}));
}

TEST(CameraTour, AnEnvironmentPastTheCrimeScenesStillOpensTheScanningPhase) {
    ViewsScene scene(crime_scenes::kCount + 3, /*withEnvironments=*/false);
    scene.world.step();
    scene.ui->TapAndContinueToStory(1);
    const uint64_t tap = scene.world.frame_count();
    scene.world.step_frames(6);
    // No intro spot belongs to this environment, so the switch leaves none active, yet the blend
    // and the story go on as usual. The scanning view is spot 3 here as well as for environment 2,
    // which lets the tour recover on frame 186.
    EXPECT_EQ(state_of(scene), (TourState{-1, 2.0f, true, false}));
    scene.world.step_frames(static_cast<int>(tap + 186 - scene.world.frame_count()));
    EXPECT_EQ(state_of(scene), (TourState{3, 0.5f, false, true}));
}

TEST(CameraSpots, OneSpotIsActiveAtATime) {
    ViewsScene scene(0);
    scene.world.step();
    // Covers the first and last valid index, then picks 5 twice: choosing the spot that is already
    // active must not switch it off.
    for (const int index : {0, 4, 13, fixture::kCameraSpots - 1, 5, 5}) {
        SCOPED_TRACE(index);
        scene.game->SetCameraAsPerView(index);
        EXPECT_EQ(scene.active_spots(), 1);
        EXPECT_EQ(scene.game->ActiveCameraSpot(), index);
        // The active flags are right at once, but the rig is checked after a step, when it has had
        // a frame to follow them.
        scene.world.step();
        EXPECT_EQ(scene.rig->current_spot(),
                  scene.spots[static_cast<size_t>(index)]->get<engine::CameraSpot>());
    }
    // An index with no spot leaves none active; the camera stays where it is.
    for (const int index : {-1, fixture::kCameraSpots}) {
        SCOPED_TRACE(index);
        scene.game->SetCameraAsPerView(index);
        EXPECT_EQ(scene.active_spots(), 0);
        // An index past the end reports -1 too, not the number that was asked for.
        EXPECT_EQ(scene.game->ActiveCameraSpot(), -1);
    }
}

TEST(CameraSpots, TheInterrogationRoomReplacesTheCrimeScene) {
    ViewsScene scene(3);
    scene.world.step();
    EXPECT_TRUE(scene.environments[3]->active_self());
    scene.game->SetEnvironmentAsPerCamera();
    for (size_t e = 0; e < scene.environments.size(); ++e) {
        SCOPED_TRACE(e);
        EXPECT_EQ(scene.environments[e]->active_self(), e == scene.environments.size() - 1);  // the room
    }

    ViewsScene bare(1, /*withEnvironments=*/false);
    bare.world.step();
    bare.game->SetEnvironmentAsPerCamera();  // no manager: nothing changes
    // Every environment was created active and no manager hid the others at the start, so all of
    // them are still on.
    for (GameObject* e : bare.environments) EXPECT_TRUE(e->active_self());
}

// Once all three are interrogated a focus stays on the person's close view (no walk
// to the chair) and opens the clipboard with that person's questions and marks.
TEST(CloseView, FocusesOnePersonAndSetsTheArrows) {
    // Persons are numbered from 1. The first has nobody to the left and the third nobody to the
    // right, so each loses that arrow, while the middle one keeps both.
    struct Case {
        int person;
        bool left;
        bool right;
    };
    for (const Case c : {Case{1, false, true}, Case{2, true, true}, Case{3, true, false}}) {
        SCOPED_TRACE(c.person);
        ViewsScene scene(0);
        // Must come before the focus, which shows the clipboard straight away only when everyone
        // has been interrogated.
        scene.room.mark_all_interrogated();
        scene.world.step();
        scene.game->FocusCameraTrue(c.person);
        // Person numbers start at 1 and spots at 0, so person 3 is seen from spot 2.
        EXPECT_EQ(scene.game->ActiveCameraSpot(), c.person - 1);
        EXPECT_EQ(scene.ui->currentCamId, c.person);
        for (GameObject* p : scene.people) {
            EXPECT_FALSE(p->get<engine::BoxCollider>()->enabled());
            EXPECT_TRUE(p->active_self());  // nobody is sent to the chair
        }
        EXPECT_EQ(scene.left->active_self(), c.left);
        EXPECT_EQ(scene.right->active_self(), c.right);

        EXPECT_TRUE(scene.room.camFocusPanel->active_self());
        EXPECT_TRUE(scene.room.heading->active_self());
        EXPECT_EQ(scene.room.heading_text(), "Dornavel ?");
        EXPECT_TRUE(scene.room.clipBoardPanel->active_self());
        EXPECT_EQ(scene.room.row_texts(), fixture::question_texts(c.person));
        EXPECT_EQ(scene.room.row_marks(), fixture::kMarks[static_cast<size_t>(c.person - 1)]);
        // With everybody interrogated the close view offers the guilty button in place of the
        // select button.
        EXPECT_TRUE(scene.room.guiltyButton->active_self());
        EXPECT_FALSE(scene.room.selectButton->active_self());
    }
}

TEST(CloseView, WithoutTheInterfaceOnlyTheCameraAndCollidersChange) {
    ViewsScene scene(0, true, /*withInterface=*/false);
    scene.world.step();
    scene.game->FocusCameraTrue(2);
    EXPECT_EQ(scene.game->ActiveCameraSpot(), 1);
    for (GameObject* p : scene.people) EXPECT_FALSE(p->get<engine::BoxCollider>()->enabled());
    EXPECT_TRUE(scene.left->active_self());
    EXPECT_TRUE(scene.right->active_self());
    // With the interface manager present the story is already open after the first step, as the
    // tour test shows; here it stays as built.
    EXPECT_FALSE(scene.storyPanel->active_self());  // and the story never opened
}

TEST(StartInvestigation, ShowsTapToStartWhoseTapOpensTheLineUp) {
    ViewsScene scene(0);
    scene.world.step();
    // Switched off first, so finding the colliders enabled after the tap proves that the tap did
    // it.
    scene.game->EnableAndDisablePeoplesCollider(false);
    scene.game->StartInvestigation();
    EXPECT_TRUE(scene.tapToPanel->active_self());
    EXPECT_EQ(contract::find(scene.tapToPanel, contract::kTapLabel)->get<engine::Label>()->text(),
              "Tap To Start");
    auto* button = scene.tapToPanel->get<engine::Button>();
    // Exactly one listener, so a single tap runs the action once; the test stops here otherwise,
    // as the click below would mean nothing.
    ASSERT_EQ(button->listener_count(), 1u);
    EXPECT_FALSE(scene.room.heading->active_self());
    const int view = scene.game->ActiveCameraSpot();

    EXPECT_TRUE(button->click());
    // The tap panel gives way to the line-up heading, and the persons can be tapped.
    EXPECT_FALSE(scene.tapToPanel->active_self());
    // The listener is gone after its tap, so another click cannot open the line-up a second time.
    EXPECT_EQ(button->listener_count(), 0u);
    EXPECT_TRUE(scene.room.heading->active_self());
    EXPECT_EQ(scene.room.heading_text(), "Select to interrogate");
    EXPECT_FALSE(scene.room.clipBoardPanel->active_self());  // nobody interrogated yet
    for (GameObject* p : scene.people) EXPECT_TRUE(p->get<engine::BoxCollider>()->enabled());
    EXPECT_FALSE(scene.room.questionPanel->active_self());
    EXPECT_EQ(scene.game->ActiveCameraSpot(), view);  // the camera is left where it was
}

}  // namespace
