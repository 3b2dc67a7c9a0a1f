/*
 * Drives the lie detector props and the suspects' bodies through the game and UI managers and
 * checks what the scene shows at given moments. RigScene builds a small world with two persons,
 * wires the managers to it and runs one step, so a test starts with Person_1 in focus. Calls that
 * take time are routines: a test starts one, steps the world until a condition holds and compares
 * the elapsed seconds with the expected delay. Effects checked before any step are those that must
 * happen inside start_routine itself.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/animation/animation.hpp"
#include "engine/assets/material.hpp"
#include "engine/assets/texture.hpp"
#include "engine/game_object.hpp"
#include "engine/json.hpp"
#include "engine/prefs/memory_prefs.hpp"
#include "engine/services/debug_log.hpp"
#include "engine/tween/tweens.hpp"
#include "engine/world.hpp"
#include "game/characters/offset_move.hpp"
#include "game/characters/people_own_behavior.hpp"
#include "game/characters/sprite_manager.hpp"
#include "game/core/environment_manager.hpp"
#include "game/core/zev_game_manager.hpp"
#include "game/core/zev_ui_manager.hpp"
#include "game/fixture/detector_rig.hpp"
#include "game/fixture/scene_paths.hpp"
#include "game/fixture/scene_reading.hpp"

using engine::GameObject;
using engine::Vec3;

namespace {

// Delays are measured in whole frames, so the timing checks below allow 1.5 frames: a wait may
// come out one frame early or late, but two frames off fails.
constexpr double kFrame = engine::World::kFixedFrameTime;
// Length of the Angry clip. The queued-clip test derives its expected wait from it, so the two
// change together.
constexpr double kReactionSeconds = 2.0;

using fixture::clip;
using fixture::expect_vec;

// Two persons beside the lie detector: the belt, the machine with its paper,
// three pins, the screen and ring materials, and the interrogation room.
struct RigScene : fixture::DetectorRig {
    // prefs and log come before world because members are destroyed in reverse order: the world is
    // given pointers to both and has to go first.
    engine::MemoryPrefs prefs;
    engine::DebugLog log;
    engine::World world{engine::Services{.prefs = &prefs, .log = &log}};

    ZEV_GameManager* game = nullptr;
    ZEV_UIManager* ui = nullptr;
    EnvironmentManager* environments = nullptr;
    GameObject* room = nullptr;
    GameObject* markers = nullptr;
    std::vector<GameObject*> people;
    std::vector<GameObject*> anchors;
    std::vector<GameObject*> mouths;

    RigScene() {
        {
            // The batch ends with this block, so all objects exist and all references are set
            // before the first world.step() below.
            engine::World::BuildBatch batch(world);
            GameObject* environmentRoot = world.create("Environments");
            world.create("Environment_0", environmentRoot);
            room = world.create("InterrogationRoom", environmentRoot);
            environments = world.create("EnvironmentManager")->add<EnvironmentManager>();
            environments->environmentObjects = {environmentRoot->child(0), room};

            for (int i = 0; i < 2; ++i) {
                GameObject* person = world.create("Person_" + std::to_string(i + 1), room);
                auto* behaviour = person->add<PeopleOwnBehavior>();
                GameObject* body = fixture::build(world, person, contract::kPersonBody);
                auto* animation = body->add<engine::Animation>();
                animation->add_clip(clip("Idle", 1.0f, true));
                animation->add_clip(clip("Angry", static_cast<float>(kReactionSeconds), false));
                animation->add_clip(clip("Shocked", 1.0f, false));
                animation->add_clip(clip("Walk", 1.0f, true));
                GameObject* anchor = world.create("BeltAnchor", body);
                anchor->transform().position = {0, 1 + static_cast<float>(i), 0};
                GameObject* mouth = world.create("Mouth", body);
                auto* sprites = mouth->add<SpriteManager>();
                sprites->mouthMat = engine::Material::make("mouth");
                // Several different pictures are needed because the mouth test recognises talking
                // by the texture changing from one frame to another.
                for (int f = 0; f < 4; ++f)
                    sprites->expressionSprites.push_back(
                        engine::Texture::make("mouth_" + std::to_string(f), 1, 1));
                sprites->set_enabled(false);
                // The belt is attached to this object: with person 2 in focus the belt test
                // expects anchors[1] as its parent.
                behaviour->ldm_MachineParent = anchor;
                behaviour->mouth = mouth;
                people.push_back(person);
                anchors.push_back(anchor);
                mouths.push_back(mouth);
            }

            build_rig(world, room);
            markers = world.create("interrogateDonePanel");
            markers->set_active(false);

            game = world.create("GameManager")->add<ZEV_GameManager>();
            for (GameObject* p : people) game->investigationPeople.emplace_back(p);
            bind_rig(*game);
            ui = world.create("UIManager")->add<ZEV_UIManager>();
            ui->interrogateDonePanel = markers;
        }
        world.step();
        // The room is shown once the scanning phase is over.
        room->set_active(true);
        // Focus numbers start at 1: 1 selects people[0] and anchors[0], 2 selects people[1] and
        // anchors[1]. It is set after the first step, so nothing run in that step can overwrite
        // it.
        ui->currentCamId = 1;
    }

    // Takes the same numbering as currentCamId, so 1 reads people[0]; 0 would index outside the
    // vector. The body is found as child 0, by position and not by name, so a test may rename it
    // and still read its clips.
    engine::Animation* animation(int person) const {
        return people[static_cast<size_t>(person - 1)]->child(0)->get<engine::Animation>();
    }
    std::string last_reaction() const { return fixture::last_reaction(*game); }
    // Returns the seconds stepped in this call alone, so consecutive calls measure consecutive
    // intervals. limit bounds the stepping if the condition is never met.
    double run_until(const std::function<bool()>& done, double limit = 10.0) {
        return fixture::run_until(world, done, limit);
    }
};

TEST(DetectorState, EachValueShowsItsPictureAndRingColour) {
    struct Case {
        int value;
        const char* texture;
        engine::Color ring;
        int state;
    };
    // 3 and -1 lie outside the values 0 to 2 and have to look and read exactly like 0.
    const Case cases[] = {
        {0, "no_texture", {0.5f, 0.5f, 0.5f, 1}, 0},
        {1, "not_lying", {0, 1, 0, 1}, 1},
        {2, "lying", {1, 0, 0, 1}, 2},
        {3, "no_texture", {0.5f, 0.5f, 0.5f, 1}, 0},
        {-1, "no_texture", {0.5f, 0.5f, 0.5f, 1}, 0},
    };
    RigScene scene;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        // Value 2 is preceded by 1 and the others by 2, so picture and colour differ beforehand in
        // every case. For 0 the ring starts red, and grey can only come from the second call.
        scene.game->SetLyingOrNot(c.value == 2 ? 1 : 2);  // something else first
        scene.game->SetLyingOrNot(c.value);
        ASSERT_TRUE(scene.game->lyingOrNotMat->main_texture());
        EXPECT_EQ(scene.game->lyingOrNotMat->main_texture()->name(), c.texture);
        const engine::Color ring = scene.game->lyingRingLightMat->color(engine::Material::kColor);
        EXPECT_FLOAT_EQ(ring.r, c.ring.r);
        EXPECT_FLOAT_EQ(ring.g, c.ring.g);
        EXPECT_FLOAT_EQ(ring.b, c.ring.b);
        EXPECT_FLOAT_EQ(ring.a, c.ring.a);
        EXPECT_EQ(scene.game->DetectorState(), c.state);
    }
}

TEST(DetectorState, IsNeutralFromTheLevelStart) {
    RigScene scene;
    EXPECT_EQ(scene.game->DetectorState(), 0);
    EXPECT_EQ(scene.game->lyingOrNotMat->main_texture(), scene.game->noTexture);
}

TEST(Pins, StartTogetherOnTheirDefaultClipAndStopTogether) {
    RigScene scene;
    scene.game->PinAnimationStartAndStop(true);
    for (GameObject* pin : scene.pins) EXPECT_EQ(pin->get<engine::Animation>()->current_clip(), "PinMove");
    // The pins must still be moving after a second, so the stop below acts on running clips and
    // not on ones that had already ended.
    scene.world.step_seconds(1.0);
    for (GameObject* pin : scene.pins) EXPECT_TRUE(pin->get<engine::Animation>()->is_playing());
    scene.game->PinAnimationStartAndStop(false);
    for (GameObject* pin : scene.pins) EXPECT_FALSE(pin->get<engine::Animation>()->is_playing());
}

TEST(Belt, ReachesThePersonInFocusTwoSecondsLaterAndStrapsAfterAnother0_2) {
    RigScene scene;
    scene.game->start_routine(scene.game->ChangeParentOfZirozUvoruredBalt(true));
    // No step has run yet: starting the routine must not move the belt by itself.
    EXPECT_EQ(scene.belt->parent(), scene.room);
    // The person is the one in focus when the belt arrives.
    scene.ui->currentCamId = 2;

    const double attached = scene.run_until([&] { return scene.belt->parent() != scene.room; });
    EXPECT_NEAR(attached, 2.0, 1.5 * kFrame);
    EXPECT_EQ(scene.belt->parent(), scene.anchors[1]);
    expect_vec(scene.belt->transform().position, {0, 10, 0});
    expect_vec(scene.belt->transform().euler, {0, -90, 0});
    EXPECT_FALSE(scene.strapping());
    // Counted from the moment of attachment, so strapping begins about 2.2 s after the routine was
    // started.
    const double strapped = scene.run_until([&] { return scene.strapping(); });
    EXPECT_NEAR(strapped, 0.2, 1.5 * kFrame);
    expect_vec(scene.belt->transform().scale, {0.5f, 0.5f, 0.5f});  // from its beginning

    // Put back at once, under the interrogation room.
    scene.game->start_routine(scene.game->ChangeParentOfZirozUvoruredBalt(false));
    // No step lies between the start and these checks: the way back has no delay, unlike the way
    // to the person.
    EXPECT_EQ(scene.belt->parent(), scene.room);
    expect_vec(scene.belt->transform().position, {-140, 60, 0});
    expect_vec(scene.belt->transform().euler, {0, -180, 0});
}

TEST(Belt, AMissingManagerLeavesTheParentButStillPlacesTheBelt) {
    {
        RigScene scene;  // no environment manager: put back in place, under the same parent
        scene.game->start_routine(scene.game->ChangeParentOfZirozUvoruredBalt(true));
        scene.world.step_seconds(2.5);
        // 2.5 s covers both the 2.0 s wait and the 0.2 s before strapping. The parent is asserted
        // because the rest of the block means nothing unless the belt really left the room.
        ASSERT_EQ(scene.belt->parent(), scene.anchors[0]);
        scene.world.destroy(&scene.environments->object());
        scene.world.step();
        scene.game->start_routine(scene.game->ChangeParentOfZirozUvoruredBalt(false));
        // With the manager the belt would return to the room. Without it the parent stays the
        // anchor, while position and rotation take the same values as in the normal return.
        EXPECT_EQ(scene.belt->parent(), scene.anchors[0]);
        expect_vec(scene.belt->transform().position, {-140, 60, 0});
        expect_vec(scene.belt->transform().euler, {0, -180, 0});
    }
    {
        RigScene scene;  // no interface manager: attached in place, under the same parent
        scene.world.destroy(&scene.ui->object());
        scene.world.step();
        scene.game->start_routine(scene.game->ChangeParentOfZirozUvoruredBalt(true));
        // 2.1 s falls just after the attachment at 2.0 s and before the strapping at about 2.2 s,
        // so the values read are those written on attachment.
        scene.world.step_seconds(2.1);
        EXPECT_EQ(scene.belt->parent(), scene.room);
        expect_vec(scene.belt->transform().position, {0, 10, 0});
        expect_vec(scene.belt->transform().euler, {0, -90, 0});
    }
}

TEST(PersonClips, PlayAnimationOfPeopleReplacesTheCurrentClip) {
    RigScene scene;
    scene.game->PlayAnimationOfPeople(scene.people[0], "Angry");
    EXPECT_EQ(scene.animation(1)->current_clip(), "Angry");
    scene.game->PlayAnimationOfPeople(scene.people[0], "Shocked");
    EXPECT_EQ(scene.animation(1)->current_clip(), "Shocked");
    EXPECT_NE(scene.animation(2)->current_clip(), "Shocked");
}

TEST(PersonClips, AQueuedClipWaitsUntilTheLastReactionHasEnded) {
    RigScene scene;
    GameObject* person = scene.people[0];
    // Nothing recorded yet: at once, and recorded.
    scene.game->start_routine(scene.game->playAnimEnumerator(person, "Angry"));
    EXPECT_EQ(scene.animation(1)->current_clip(), "Angry");
    EXPECT_EQ(scene.last_reaction(), "Angry");

    scene.game->start_routine(scene.game->playAnimEnumerator(person, "Shocked"));
    // Angry is both recorded and playing, so the second routine has to wait.
    EXPECT_EQ(scene.animation(1)->current_clip(), "Angry");
    const double waited = scene.run_until([&] { return scene.animation(1)->is_playing("Shocked"); });
    // The reaction ends after 2.0 s; the queued clip starts at the check 0.5 s after that.
    EXPECT_NEAR(waited, kReactionSeconds + 0.5, 1.5 * kFrame);
    EXPECT_EQ(scene.last_reaction(), "Shocked");
}

TEST(PersonClips, AQueuedClipStartsAtOnceWhenTheLastReactionWasReplaced) {
    RigScene scene;
    GameObject* person = scene.people[0];
    scene.game->start_routine(scene.game->playAnimEnumerator(person, "Angry"));
    // Angry was recorded above but is no longer the clip that plays, so the next routine finds
    // nothing to wait for.
    scene.game->PlayAnimationOfPeople(person, "Idle");
    scene.game->start_routine(scene.game->playAnimEnumerator(person, "Shocked"));
    EXPECT_EQ(scene.animation(1)->current_clip(), "Shocked");
}

TEST(PersonClips, AWalkingBodyTakesTheClipAtOnceWithoutRecordingIt) {
    RigScene scene;
    GameObject* person = scene.people[0];
    scene.game->start_routine(scene.game->playAnimEnumerator(person, "Angry"));
    // The object's name marks a body as walking, not the clip it plays. Angry is still playing
    // here, so without the rename Shocked would be held back as in the queue test.
    person->child(0)->set_name("Walk");
    scene.game->start_routine(scene.game->playAnimEnumerator(person, "Shocked"));
    EXPECT_EQ(scene.animation(1)->current_clip(), "Shocked");
    EXPECT_EQ(scene.last_reaction(), "Angry");
}

TEST(Mouth, StopsOnTheLastPictureAndStaysVisible) {
    RigScene scene;
    auto* sprites = scene.mouths[0]->get<SpriteManager>();
    scene.game->EnableAndDisableLapsingOnPeoplesMouth(true);
    EXPECT_TRUE(sprites->enabled());
    scene.world.step_frames(2);
    // Remembers the picture after two frames. The third frame has to show another one, or the
    // frozen picture checked later would prove nothing.
    const auto shown = sprites->mouthMat->main_texture();
    scene.world.step_frames(1);
    ASSERT_NE(sprites->mouthMat->main_texture(), shown);  // it talks

    scene.game->EnableAndDisableLapsingOnPeoplesMouth(false);
    EXPECT_TRUE(scene.mouths[0]->active_self());
    EXPECT_FALSE(sprites->enabled());
    // Read before any step, so this is the picture at the moment of stopping. It must not be null:
    // two null textures would compare equal below and hide a cleared mouth.
    const auto last = sprites->mouthMat->main_texture();
    ASSERT_TRUE(last);
    scene.world.step_frames(5);
    EXPECT_EQ(sprites->mouthMat->main_texture(), last);
    // The other person's mouth was never touched.
    EXPECT_FALSE(scene.mouths[1]->get<SpriteManager>()->enabled());
}

TEST(InterrogatedMarkers, ShowAfter0_4AndHideAtOnce) {
    RigScene scene;
    scene.ui->start_routine(scene.ui->EnableAndDisableInterrogatePeoplePanel(true));
    EXPECT_FALSE(scene.markers->active_self());
    const double shown = scene.run_until([&] { return scene.markers->active_self(); });
    EXPECT_NEAR(shown, 0.4, 1.5 * kFrame);
    // Hiding is checked without a step in between, so it has to happen inside start_routine.
    scene.ui->start_routine(scene.ui->EnableAndDisableInterrogatePeoplePanel(false));
    EXPECT_FALSE(scene.markers->active_self());
}

}  // namespace
