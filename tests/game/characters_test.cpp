// The small character behaviours: the talking mouth, the scrolling detector
// paper, the crowd's random talk and the look towards the camera.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/animation/animation.hpp"
#include "engine/assets/material.hpp"
#include "engine/assets/mesh_renderer.hpp"
#include "engine/assets/texture.hpp"
#include "engine/game_object.hpp"
#include "engine/prefs/memory_prefs.hpp"
#include "engine/services/debug_log.hpp"
#include "engine/world.hpp"
#include "game/characters/look_at_target.hpp"
#include "game/characters/offset_move.hpp"
#include "game/characters/random_people_behavior.hpp"
#include "game/characters/sprite_manager.hpp"

using engine::GameObject;
using engine::Vec3;

namespace {

// Base of the scenes below. It is complete before a derived constructor body runs, so those bodies
// can create objects at once, and the world is destroyed before the services it points to.
struct Scene {
    engine::MemoryPrefs prefs;
    engine::DebugLog log;
    engine::World world{engine::Services{.prefs = &prefs, .log = &log}};
};

// --- talking mouth -------------------------------------------------------------

struct MouthScene : Scene {
    GameObject* mouth = nullptr;
    SpriteManager* sprites = nullptr;
    std::shared_ptr<engine::Material> mat = engine::Material::make("mouth");

    // Passing 0 leaves the list of frames empty, for the case where there is nothing to show.
    explicit MouthScene(int frames = 4) {
        engine::World::BuildBatch batch(world);
        mouth = world.create("mouth");
        sprites = mouth->add<SpriteManager>();
        sprites->mouthMat = mat;
        for (int i = 0; i < frames; ++i)
            sprites->expressionSprites.push_back(engine::Texture::make("frame_" + std::to_string(i), 1, 1));
        sprites->set_enabled(false);  // the game starts it when the person talks
        // A name that is not among the frames, so a test can tell an untouched mouth from one
        // showing frame_0.
        mat->set_main_texture(engine::Texture::make("resting", 1, 1));
    }
    std::string shown() const { return mat->main_texture() ? mat->main_texture()->name() : ""; }
    // What the mouth shows on each of the next `frames` frames.
    std::vector<std::string> run(int frames) {
        // Steps before it reads, so the picture already on show is not in the list: started at
        // frame_0, run(2) gives frame_1 and frame_2.
        std::vector<std::string> out;
        for (int i = 0; i < frames; ++i) {
            world.step();
            out.push_back(shown());
        }
        return out;
    }
};

TEST(SpriteManager, ShowsOneFramePerRenderedFrameAndStartsOverWithoutAPause) {
    MouthScene s;
    s.world.step();
    EXPECT_EQ(s.shown(), "resting");
    s.sprites->set_enabled(true);
    // Enabling shows the first frame immediately, without waiting for a step.
    EXPECT_EQ(s.shown(), "frame_0");
    // After n steps the frame is n modulo 4, so step 4 is back at frame_0 with no gap and step 9
    // shows frame_1.
    EXPECT_EQ(s.run(9), (std::vector<std::string>{"frame_1", "frame_2", "frame_3", "frame_0", "frame_1",
                                                  "frame_2", "frame_3", "frame_0", "frame_1"}));
}

TEST(SpriteManager, StopsKeepingTheLastFrameAndRestartsFromTheFirst) {
    MouthScene s;
    s.sprites->set_enabled(true);
    s.run(2);
    s.sprites->set_enabled(false);
    // Two steps after frame_0 the mouth is at frame_2, and disabling neither clears the texture
    // nor brings back the resting one.
    EXPECT_EQ(s.run(5), std::vector<std::string>(5, "frame_2"));
    s.sprites->set_enabled(true);
    EXPECT_EQ(s.shown(), "frame_0");
    EXPECT_EQ(s.run(2), (std::vector<std::string>{"frame_1", "frame_2"}));
}

TEST(SpriteManager, TheGamesStopDeactivateDisableActivateLeavesTheMouthStill) {
    MouthScene s;
    s.sprites->set_enabled(true);
    s.run(3);
    s.mouth->set_active(false);
    // Disabled while its object is inactive, so activating the object again finds the component
    // off and must not start the frames over. The mouth stays at frame_3, reached by three steps
    // from frame_0.
    s.sprites->set_enabled(false);
    s.mouth->set_active(true);
    EXPECT_EQ(s.run(4), std::vector<std::string>(4, "frame_3"));
}

TEST(SpriteManager, NoFramesLeavesTheMouthAlone) {
    MouthScene s(0);
    s.sprites->set_enabled(true);
    // Enabling would normally put up the first frame; with none in the list the material must keep
    // its texture.
    EXPECT_EQ(s.run(3), std::vector<std::string>(3, "resting"));
}

// --- scrolling texture -------------------------------------------------------

struct PaperScene : Scene {
    GameObject* machine = nullptr;
    Offset_Move* scroll = nullptr;
    std::shared_ptr<engine::Material> own = engine::Material::make("paper");

    PaperScene() {
        engine::World::BuildBatch batch(world);
        machine = world.create("zirozUvoruredAnimation");
        // The scroller's own Mat is left unset here, so it moves the material of this renderer.
        machine->add<engine::MeshRenderer>(nullptr, own);
        scroll = machine->add<Offset_Move>();
    }
};

TEST(Offset_Move, OffsetIsTheClockTimesTheSpeedAlongTheChosenAxis) {
    for (bool vertical : {false, true}) {
        SCOPED_TRACE(vertical ? "IS_Y" : "sideways");
        PaperScene s;
        s.scroll->IS_Y = vertical;
        s.world.step_seconds(2.0);
        // The offset comes from the world's clock, not from a sum of frame steps, and it is not
        // wrapped: about 2 s at the default speed gives 7.3.
        const float o = static_cast<float>(s.world.time()) * 3.65f;
        const engine::Vec2 offset = s.own->main_texture_offset();
        EXPECT_NEAR(vertical ? offset.y : offset.x, o, 1e-4f);
        // Compared exactly, because the other axis must not be touched at all.
        EXPECT_EQ(vertical ? offset.x : offset.y, 0.0f);
    }
}

TEST(Offset_Move, RestartedTenSecondsLaterJumpsTenSecondsAlong) {
    PaperScene s;
    s.world.step_seconds(1.0);
    s.scroll->set_enabled(false);
    const float stopped = s.own->main_texture_offset().x;
    // The clock runs on while the scroller is off, although the offset stands still.
    s.world.step_seconds(10.0);
    EXPECT_EQ(s.own->main_texture_offset().x, stopped);
    s.scroll->set_enabled(true);
    s.world.step();
    const float expected = static_cast<float>(s.world.time()) * 3.65f;
    EXPECT_NEAR(s.own->main_texture_offset().x, expected, 1e-3f);
    // The offset goes from about 3.65 at 1 s to just over 40.15 at 11 s. The single step after
    // enabling adds a little more time, which is why the jump is strictly greater than 36.5.
    EXPECT_GT(s.own->main_texture_offset().x - stopped, 10.0f * 3.65f);
}

TEST(Offset_Move, ABoundMaterialIsScrolledInsteadOfTheRenderers) {
    PaperScene s;
    auto bound = engine::Material::make("bound");
    s.scroll->Mat = bound;
    s.scroll->scrollSpeed = 2.0f;
    s.world.step_seconds(1.0);
    EXPECT_NEAR(bound->main_texture_offset().x, static_cast<float>(s.world.time()) * 2.0f, 1e-4f);
    // The renderer's material stays at zero, so a bound material replaces it and is not scrolled
    // alongside it.
    EXPECT_EQ(s.own->main_texture_offset().x, 0.0f);
}

// --- crowd talk --------------------------------------------------------------

struct CrowdScene : Scene {
    GameObject* person = nullptr;
    RandomPeopleBehavior* talk = nullptr;
    engine::Animation* player = nullptr;

    CrowdScene() {
        engine::World::BuildBatch batch(world);
        person = world.create("Crowd_1");
        talk = person->add<RandomPeopleBehavior>();
        // The player sits two levels below the behaviour, so it has to be found among the
        // descendants and not just on the person or a direct child.
        GameObject* body = world.create("Body", world.create("Model", person));
        player = body->add<engine::Animation>();
        // The idle clip plays by itself whenever the player is enabled; the talk must win.
        for (const char* name : {"Idle", "Talk_0", "Talk_1", "Talk_2", "Talk_3", "Talk_4"})
            player->add_clip({name, 4.0f, true, 1.0f, {}});
        // Idle, Talk_0 and Talk_4 are there to be avoided: the behaviour may choose Talk_1 to
        // Talk_3 only.
        player->default_clip = "Idle";
    }
};

TEST(RandomPeopleBehavior, EveryActivationPlaysOneOfTheThreeTalksAboutEquallyOften) {
    CrowdScene s;
    std::map<std::string, int> counts;
    constexpr int kShows = 3000;
    for (int i = 0; i < kShows; ++i) {
        // Hiding and showing the person counts as a new activation, so each round makes a fresh
        // choice.
        s.person->set_active(false);
        s.person->set_active(true);
        s.world.step();
        ++counts[s.player->current_clip()];
    }
    // Checked before counts[clip] is used, since that operator adds missing keys and would hide a
    // clip that was never played. Three keys also rule out Idle, Talk_0 and Talk_4 once the loop
    // below finds the expected names.
    EXPECT_EQ(counts.size(), 3u);
    for (const char* clip : {"Talk_1", "Talk_2", "Talk_3"}) {
        // An even choice gives about 1000 each with a standard deviation near 26, so a margin of
        // 150 leaves a fair draw almost no chance of failing.
        EXPECT_GT(counts[clip], kShows / 3 - 150) << clip;
        EXPECT_LT(counts[clip], kShows / 3 + 150) << clip;
    }
}

TEST(RandomPeopleBehavior, HidingStopsTheTalkAndShowingAgainStartsAFreshOne) {
    CrowdScene s;
    s.world.step_seconds(1.0);
    ASSERT_TRUE(s.player->is_playing());
    EXPECT_GT(s.player->clip_time(), 0.9);
    s.person->set_active(false);
    EXPECT_FALSE(s.player->is_playing());
    s.person->set_active(true);
    // rfind with position 0 matches only at the start of the name, so this reads as "begins with
    // Talk_".
    EXPECT_EQ(s.player->current_clip().rfind("Talk_", 0), 0u);
    // Read before any step: the new talk begins at zero instead of carrying on from about one
    // second.
    EXPECT_EQ(s.player->clip_time(), 0.0);
}

TEST(RandomPeopleBehavior, DisablingTheBehaviourAloneStopsTheTalk) {
    CrowdScene s;
    s.world.step();
    ASSERT_TRUE(s.player->is_playing());
    // The person and the player both stay active, so the stop has to come from the behaviour
    // itself.
    s.talk->set_enabled(false);
    EXPECT_FALSE(s.player->is_playing());
}

// --- look at the camera ------------------------------------------------------

struct Mover : engine::Component {
    Vec3 to{};
    // A request for one move; late_update clears it, so the camera then stays put until a test
    // asks again.
    bool go = false;
    // Moves late in the frame, like the camera rig.
    void late_update() override {
        if (go) object().transform().position = to;
        go = false;
    }
};

struct LookScene : Scene {
    GameObject* camera = nullptr;
    GameObject* watcher = nullptr;
    Mover* mover = nullptr;

    explicit LookScene(bool withCamera = true) {
        engine::World::BuildBatch batch(world);
        watcher = world.create("Watcher");
        watcher->transform().position = {1, 2, 3};
        watcher->add<LookAtTarget>();
        if (withCamera) {
            camera = world.create("Main Camera");
            // The tag is what marks the camera to look at. The other camera created below has no
            // tag and must be ignored.
            camera->set_tag("MainCamera");
            camera->transform().position = {1, 2, 13};
            mover = camera->add<Mover>();
        }
        world.create("Other Camera")->transform().position = {-50, 0, 0};
    }
    bool facing(Vec3 target) const {
        // Compares unit vectors, so the distance to the target plays no part.
        return engine::near(watcher->forward(), (target - watcher->world_position()).normalized(), 1e-4f);
    }
};

TEST(LookAtTarget, TurnsTowardsTheCameraEveryFrameWithWorldUp) {
    LookScene s;
    s.world.step();
    EXPECT_TRUE(s.facing({1, 2, 13}));
    // Seen from the watcher at (1, 2, 3) these lie level to one side, 45 degrees up and behind,
    // and a little below, so both turning and tilting are covered.
    for (Vec3 place : {Vec3{11, 2, 3}, Vec3{1, 12, -7}, Vec3{-4, 0, 8}}) {
        // The move is applied in late_update, so the watcher has to turn after it within the same
        // frame; turning earlier would leave it facing the previous place.
        s.mover->to = place;
        s.mover->go = true;
        s.world.step();  // moved late in this very frame
        EXPECT_TRUE(s.facing(place));
        // Up stays as near the world's up as the direction allows: no roll.
        const Vec3 right = s.watcher->world_rotation().rotate(Vec3::right());
        EXPECT_NEAR(right.y, 0.0f, 1e-4f);
    }
}

TEST(LookAtTarget, StopsTurningOnceTheCameraIsDestroyed) {
    LookScene s;
    s.world.step();
    s.world.destroy(s.camera);
    // Gives the removal a frame to take effect before the rotation is set by hand.
    s.world.step();
    // A rotation that points at nothing in particular: if the watcher still turned, this value
    // would be overwritten.
    s.watcher->transform().euler = {0, 45, 0};
    s.world.step_frames(3);
    EXPECT_EQ(s.watcher->transform().euler, (Vec3{0, 45, 0}));
}

TEST(LookAtTarget, WithoutACameraAtTheStartItNeverTurns) {
    LookScene s(false);
    s.world.step();
    // It carries the right tag but appears after the first step, which shows that the camera is
    // looked up at the start and not searched for again.
    GameObject* late = s.world.create("Late Camera");
    late->set_tag("MainCamera");
    late->transform().position = {20, 0, 0};
    s.world.step_frames(3);
    EXPECT_EQ(s.watcher->transform().euler, (Vec3{}));
}

}  // namespace
