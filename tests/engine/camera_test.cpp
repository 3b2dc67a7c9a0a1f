/*
 * Checks the camera's projection maths, the choice of the main camera, and the rig that moves a
 * camera to the winning spot. The projection tests send points through the screen conversion, its
 * inverse, the ray and the matrices, and require the answers to agree. The rig tests activate or
 * alter spots, step the world and then compare the camera's pose with the spot's; the step must
 * come first, because the rig places the camera during a frame. Blend timing is counted in frames
 * of 1/60 s, with one extra step at the start that shows the first pose.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "engine/camera/camera.hpp"
#include "engine/camera/camera_rig.hpp"
#include "engine/game_object.hpp"
#include "engine/world.hpp"

using namespace engine;

namespace {

// Returns an AssertionResult instead of a bool so that a failed EXPECT_TRUE prints both vectors.
testing::AssertionResult near_vec(Vec3 actual, Vec3 expected, float eps = 1e-3f) {
    if (near(actual, expected, eps)) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") vs ("
                                       << expected.x << ", " << expected.y << ", " << expected.z << ")";
}

struct Pose {
    Vec3 position;
    // Angles in degrees. With no turn forward is +z, and a y of 90 turns it to +x.
    Vec3 euler;
};

// From no rotation at all to pitch with yaw, then roll with a yaw past 180, so an error in axis
// order or sign cannot hide behind a simple pose.
const Pose kPoses[] = {
    {{0, 0, 0}, {0, 0, 0}},
    {{1, 2, -3}, {20, 45, 0}},
    {{-2, 5, 4}, {60, 200, 15}},
    {{0, 10, 0}, {89, 0, 0}},  // looking nearly straight down
};

// The object is created at the root, so its local pose is also its world pose; the tests rely on
// this when they use pose.position as the camera's place in the world. The world owns the camera,
// so the pointer must not outlive it.
Camera* make_camera(World& world, const Pose& pose, const char* name = "cam") {
    GameObject* o = world.create(name);
    o->transform().position = pose.position;
    o->transform().euler = pose.euler;
    return o->add<Camera>();
}

}  // namespace

TEST(Camera, WorldScreenWorldRoundTripsAndRaysPassThroughThePoint) {
    // Offsets in the camera's own axes, with z as depth. Even the closest, at 0.5, has to lie
    // beyond the near plane, because rays start there and the point is expected ahead of the
    // start.
    const Vec3 offsets[] = {{0, 0, 5}, {1, -2, 8}, {-3, 4, 20}, {0.2f, 0.1f, 0.5f}};
    for (const Pose& pose : kPoses) {
        World world;
        Camera* cam = make_camera(world, pose);
        const Quat rot = cam->object().world_rotation();
        const Mat4 view_projection = cam->projection_matrix() * cam->view_matrix();
        for (Vec3 off : offsets) {
            SCOPED_TRACE(testing::Message() << "pose " << pose.euler.x << "," << pose.euler.y << " offset "
                                            << off.x << "," << off.y << "," << off.z);
            // Turning the offset by the camera's rotation gives a world point whose depth is known
            // in advance to be off.z, whatever the pose.
            const Vec3 world_point = pose.position + rot.rotate(off);
            const Vec3 s = cam->world_to_screen(world_point);
            EXPECT_NEAR(s.z, off.z, 1e-4f) << "z is the depth along forward";
            EXPECT_TRUE(near_vec(cam->screen_to_world(s), world_point));

            const Ray ray = cam->screen_point_to_ray({s.x, s.y});
            EXPECT_NEAR(ray.direction.length(), 1.0f, 1e-5f);
            // With a unit direction, which the line above checks, this dot product is the distance
            // along the ray to the spot nearest the point. If ray.at() of that distance gives the
            // point back, the point lies on the ray.
            const float along = dot(world_point - ray.origin, ray.direction);
            EXPECT_GT(along, 0.0f) << "the point is ahead on the ray";
            EXPECT_TRUE(near_vec(ray.at(along), world_point)) << "the ray passes through the point";
            EXPECT_NEAR(dot(ray.origin - pose.position, cam->object().forward()), cam->near_plane, 1e-4f)
                << "rays start on the near plane";

            // The matrices a renderer uses put the point on the same pixel.
            const Vec4 clip = view_projection * Vec4(world_point, 1);
            // In a perspective projection w carries the view depth, which is why dividing by it
            // below gives the position on screen.
            EXPECT_NEAR(clip.w, off.z, 1e-4f);
            // Maps clip space from -1..1 to pixels: -1 is the left edge, 0 the middle, 1 the right
            // edge. The y line subtracts instead, since clip y grows upwards and screen y
            // downwards.
            EXPECT_NEAR((clip.x / clip.w + 1) * 0.5f * kReferenceWidth, s.x, 1e-2f);
            EXPECT_NEAR((1 - clip.y / clip.w) * 0.5f * kReferenceHeight, s.y, 1e-2f);
        }
    }
}

TEST(Camera, ScreenAxesFieldOfViewAndDepthRange) {
    for (const Pose& pose : kPoses) {
        SCOPED_TRACE(testing::Message()
                     << "pose " << pose.euler.x << "," << pose.euler.y << "," << pose.euler.z);
        World world;
        Camera* cam = make_camera(world, pose);
        // The full vertical angle in degrees; half of it is the 25 used for the edges below.
        cam->field_of_view = 50;
        const Quat rot = cam->object().world_rotation();
        const Vec3 fwd = cam->object().forward();

        const Ray center = cam->screen_point_to_ray({kReferenceWidth / 2, kReferenceHeight / 2});
        EXPECT_TRUE(near_vec(center.direction, fwd, 1e-5f)) << "the screen centre looks straight ahead";

        // Screen y grows downwards, x to the right; the edges sit at the field of view.
        const float half = std::tan(25 * kDegToRad);
        // Any depth in front of the camera would do, as the edge offset scales with it. The
        // tangent of 25 degrees is about 0.466, so at depth 7 the top edge lies about 3.26 units
        // above the axis, and the right edge that times the aspect ratio.
        const float d = 7;
        const Vec3 top = cam->world_to_screen(pose.position + rot.rotate({0, half * d, d}));
        const Vec3 bottom = cam->world_to_screen(pose.position + rot.rotate({0, -half * d, d}));
        const Vec3 right = cam->world_to_screen(pose.position + rot.rotate({half * cam->aspect() * d, 0, d}));
        EXPECT_TRUE(near_vec(top, {kReferenceWidth / 2, 0, d}, 1e-2f));
        EXPECT_TRUE(near_vec(bottom, {kReferenceWidth / 2, kReferenceHeight, d}, 1e-2f));
        EXPECT_TRUE(near_vec(right, {kReferenceWidth, kReferenceHeight / 2, d}, 1e-2f));
        // Only the sign of z is checked here: callers can use it to tell a point behind the camera
        // from one in front.
        EXPECT_LT(cam->world_to_screen(pose.position - fwd * 3).z, 0.0f) << "behind the camera";

        // Near plane maps to depth -1, far plane to +1 (OpenGL clip space).
        const Mat4 vp = cam->projection_matrix() * cam->view_matrix();
        const Vec4 at_near = vp * Vec4(pose.position + fwd * cam->near_plane, 1);
        const Vec4 at_far = vp * Vec4(pose.position + fwd * cam->far_plane, 1);
        EXPECT_NEAR(at_near.z / at_near.w, -1.0f, 1e-4f);
        EXPECT_NEAR(at_far.z / at_far.w, 1.0f, 1e-3f);
    }
}

TEST(Camera, MainCameraPrefersTheLiveTaggedOne) {
    struct Case {
        const char* what;
        // tagged_active is applied to the parent of the tagged camera, so a false there makes the
        // camera inactive through the hierarchy while its own component stays enabled.
        bool tagged_enabled, tagged_active, plain_enabled;
        const char* expected;  // nullptr: none
    };
    const Case cases[] = {
        {"tagged wins over an earlier plain camera", true, true, true, "tagged"},
        {"tagged camera disabled", false, true, true, "plain"},
        {"tagged camera's parent inactive", true, false, true, "plain"},
        {"only the tagged one", true, true, false, "tagged"},
        {"none live", false, true, false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        World world;
        make_camera(world, {}, "late plain")->set_enabled(false);  // enabled later, created first
        // Created before the tagged camera, so when the tagged one wins it is by its tag and not
        // by its age.
        Camera* plain = make_camera(world, {}, "plain");
        GameObject* rig = world.create("rig");
        GameObject* tagged_obj = world.create("tagged", rig);
        tagged_obj->set_tag("MainCamera");
        Camera* tagged = tagged_obj->add<Camera>();
        tagged->set_enabled(c.tagged_enabled);
        rig->set_active(c.tagged_active);
        plain->set_enabled(c.plain_enabled);
        Camera* got = world.main_camera();
        if (!c.expected) {
            EXPECT_EQ(got, nullptr);
        } else {
            ASSERT_NE(got, nullptr);
            EXPECT_EQ(got->object().name(), c.expected);
        }
    }
    // Without a tag, "first" means first created, not first enabled.
    World world;
    // Here a is older but b is enabled earlier, so the two meanings of "first" give different
    // answers.
    Camera* a = make_camera(world, {}, "a");
    a->set_enabled(false);
    make_camera(world, {}, "b");
    a->set_enabled(true);
    EXPECT_EQ(world.main_camera(), a);
    world.destroy(&a->object());
    // The destroy takes effect at the end of a frame, so a step is needed before b can be
    // expected.
    world.step();
    ASSERT_NE(world.main_camera(), nullptr);
    EXPECT_EQ(world.main_camera()->object().name(), "b");
}

// --- camera rig --------------------------------------------------------------

namespace {

// A world with one camera on a rig and a row of spots that are switched off. The object pointers
// belong to the world and are valid as long as the scene is.
struct RigScene {
    World world;
    GameObject* cam;
    CameraRig* rig;
    std::vector<GameObject*> spots;

    explicit RigScene(float blend, int spot_count = 3) {
        cam = world.create("camera");
        cam->add<Camera>();
        rig = cam->add<CameraRig>(blend);
        for (int i = 0; i < spot_count; ++i) {
            GameObject* s = world.create("spot" + std::to_string(i));
            // Spots differ in both place and direction, so a camera on the wrong one is noticed.
            // Spot 0 is at (10, 0, 0) turned 90 degrees, spot 1 at (20, 1, 0) turned 180.
            s->transform().position = {10.0f * float(i + 1), float(i), 0};
            s->transform().euler = {0, 90.0f * float(i + 1), 0};
            s->add<CameraSpot>();
            // Switched off before the first step, so the rig starts without a winner and the test
            // decides the order of activation.
            s->set_active(false);
            spots.push_back(s);
        }
        world.step();  // the rig starts
    }
    // Compares position and forward direction only; roll about the forward axis is not seen by
    // this check.
    bool at(const GameObject* spot) const {
        return near(cam->world_position(), spot->world_position(), 1e-3f) &&
               near(cam->forward(), spot->forward(), 1e-3f);
    }
    std::string current() const {
        CameraSpot* s = rig->current_spot();
        return s ? s->object().name() : "none";
    }
};

}  // namespace

TEST(CameraRig, TheMostRecentlyActivatedSpotWins) {
    RigScene scene(0.0f);  // cuts, so the pose shows the winner at once
    auto& s = scene.spots;
    struct Step {
        const char* action;
        GameObject* target;
        bool active;
        const char* winner;
    };
    // The steps build on each other. After three activations the order is 0, 1, 2; taking out 2
    // leaves 1 as the latest, and switching 0 off and on moves it behind 1, so 0 wins.
    const Step steps[] = {
        {"first spot on", s[0], true, "spot0"},
        {"second on, first still on", s[1], true, "spot1"},
        {"third on", s[2], true, "spot2"},
        {"third off: back to the later of the others", s[2], false, "spot1"},
        {"first off: no change", s[0], false, "spot1"},
        {"first on again: now the latest", s[0], true, "spot0"},
    };
    for (const Step& st : steps) {
        SCOPED_TRACE(st.action);
        st.target->set_active(st.active);
        scene.world.step();
        EXPECT_EQ(scene.current(), st.winner);
        EXPECT_TRUE(scene.at(scene.world.find(st.winner)));
    }
    // With every spot off the camera stays put.
    for (GameObject* spot : s) spot->set_active(false);
    // Read before any frame has run with the spots off, so a jump or drift in the ten frames that
    // follow would show.
    const Vec3 before = scene.cam->world_position();
    const Vec3 forward_before = scene.cam->forward();
    scene.world.step_frames(10);
    EXPECT_EQ(scene.current(), "none");
    EXPECT_FALSE(scene.rig->is_blending());
    EXPECT_TRUE(near_vec(scene.cam->world_position(), before));
    EXPECT_TRUE(near_vec(scene.cam->forward(), forward_before));
}

TEST(CameraRig, BlendReachesTheSpotAfterExactlyTheBlendTime) {
    // In frames these are 120, 30, 1 and 0, which covers the shortest blend that is still a blend
    // and the plain cut.
    for (float blend : {2.0f, 0.5f, 1.0f / 60.0f, 0.0f}) {
        SCOPED_TRACE(testing::Message() << "blend " << blend);
        RigScene scene(blend);
        GameObject* spot = scene.spots[0];
        const Vec3 start = scene.cam->world_position();
        spot->set_active(true);
        scene.world.step();  // the blend begins this frame, at its first pose
        // Rounded rather than truncated, because 1/60 times 60 in floating point may fall just
        // below 1 and would then count as a cut.
        const int frames = static_cast<int>(std::lround(blend * 60));
        if (frames == 0) {
            EXPECT_TRUE(scene.at(spot)) << "a blend time of 0 cuts";
            EXPECT_FALSE(scene.rig->is_blending());
            continue;
        }
        EXPECT_TRUE(near_vec(scene.cam->world_position(), start));
        EXPECT_TRUE(scene.rig->is_blending());
        // Together with the step that began the blend this leaves exactly one frame to go. For the
        // one-frame blend it runs no frames at all.
        scene.world.step_frames(frames - 1);
        EXPECT_TRUE(scene.rig->is_blending()) << "one frame short";
        EXPECT_FALSE(scene.at(spot));
        scene.world.step();
        EXPECT_FALSE(scene.rig->is_blending());
        EXPECT_FLOAT_EQ(scene.rig->blend_progress(), 1.0f);
        EXPECT_TRUE(scene.at(spot));
        // Afterwards the camera sits on the spot, wherever it goes.
        spot->transform().position += Vec3{0, 3, -1};
        spot->transform().euler.x = 20;
        scene.world.step();
        EXPECT_TRUE(scene.at(spot));
    }
}

TEST(CameraRig, BlendEasesInAndOut) {
    RigScene scene(2.0f);
    GameObject* spot = scene.spots[0];            // at (10, 0, 0), turned 90 degrees
    spot->get<CameraSpot>()->field_of_view = 30;  // the camera starts at 60
    spot->set_active(true);
    std::vector<float> xs;
    std::vector<Vec3> forwards;
    std::vector<float> fovs;
    for (int i = 0; i <= 120; ++i) {
        // The first pass begins the blend and records its starting pose, so the loop takes 121
        // samples for 120 frames of movement.
        scene.world.step();
        xs.push_back(scene.cam->world_position().x);
        forwards.push_back(scene.cam->forward());
        fovs.push_back(scene.cam->get<Camera>()->field_of_view);
    }
    // xs[i] is the pose i frames (i / 60 s) into the blend.
    EXPECT_NEAR(xs[60], 5.0f, 1e-3f) << "halfway in time is halfway in space";
    EXPECT_TRUE(near_vec(forwards[60], Vec3{1, 0, 1}.normalized())) << "and halfway round";
    EXPECT_NEAR(fovs[60], 45.0f, 1e-3f);
    // A constant speed would be at exactly 2.5 after a quarter of the time and at 7.5 after three
    // quarters; easing lags behind first and is ahead later.
    EXPECT_LT(xs[30], 2.5f) << "slow start";
    EXPECT_GT(xs[90], 7.5f) << "slow finish";
    // Easing must not overshoot or step back: x may stand still between frames but not decrease.
    for (size_t i = 1; i < xs.size(); ++i) EXPECT_GE(xs[i], xs[i - 1]);
    // At constant speed the three steps would be equal, about 0.083 each. The checks below require
    // the outer ones to be less than a tenth of the middle one.
    const float first_step = xs[1] - xs[0], middle_step = xs[61] - xs[60], last_step = xs[120] - xs[119];
    EXPECT_LT(first_step, middle_step / 10);
    EXPECT_LT(last_step, middle_step / 10);
    EXPECT_NEAR(xs[120], 10.0f, 1e-4f);
    EXPECT_NEAR(fovs[120], 30.0f, 1e-4f);
}

TEST(CameraRig, ChangingTheBlendTimeLeavesTheRunningBlendAlone) {
    for (float changed_to : {10.0f, 0.5f, 0.0f}) {
        SCOPED_TRACE(testing::Message() << "changed to " << changed_to);
        RigScene scene(2.0f);
        scene.spots[0]->set_active(true);
        scene.world.step();
        scene.world.step_frames(30);
        // Changed half a second into the blend. The new values are longer, already reached and
        // zero, so a rig that read this field while blending would slow down, finish early or
        // jump.
        scene.rig->default_blend = changed_to;
        scene.world.step_frames(30);
        EXPECT_NEAR(scene.cam->world_position().x, 5.0f, 1e-3f) << "halfway through the 2 s blend at 1 s";
        // Counting from the blend's first pose, 30 + 30 + 59 = 119 frames have now run, one short
        // of 120.
        scene.world.step_frames(59);
        EXPECT_TRUE(scene.rig->is_blending()) << "the 2 s blend is still running at 1.98 s";
        EXPECT_FLOAT_EQ(scene.rig->blend_duration(), 2.0f);
        scene.world.step();
        EXPECT_TRUE(scene.at(scene.spots[0]));
        EXPECT_FALSE(scene.rig->is_blending());

        // The next blend takes the new time.
        scene.spots[1]->set_active(true);
        scene.world.step();
        const int frames = static_cast<int>(std::lround(changed_to * 60));
        // The step above began the blend, or made the cut when the time is 0. For 0.5 s this runs
        // 29 of the 30 frames, so the rig must still be blending in the next check.
        if (frames > 0) scene.world.step_frames(frames - 1);
        EXPECT_EQ(scene.rig->is_blending(), frames > 0);
        if (frames > 0) scene.world.step();
        EXPECT_TRUE(scene.at(scene.spots[1]));
    }
}

// A rig holding its spot skips the placement while nothing it depends on
// changed. After every kind of change the camera must sit exactly where a
// fresh placement puts it: an object under the camera's parent given the
// spot's world pose.
TEST(CameraRig, AHeldCameraIsWhereAFreshPlacementPutsItAfterEveryKindOfChange) {
    // Spot and camera hang under separate parents, and the spot has two levels above it, so
    // changes can come from an ancestor of either side.
    World world;
    GameObject* room = world.create("room");
    GameObject* stand = world.create("stand", room);
    GameObject* spot = world.create("spot", stand);
    GameObject* other_stand = world.create("other stand", room);
    GameObject* crane = world.create("crane");
    GameObject* other_crane = world.create("other crane");
    // The ancestors are moved or turned, so local and world poses differ and mixing them up would
    // be noticed.
    room->transform().position = {1, 2, 3};
    stand->transform().euler = {0, 30, 0};
    spot->transform().position = {4, 1, -2};
    spot->transform().euler = {10, 20, 0};
    other_stand->transform().position = {-5, 0, 2};
    crane->transform().position = {0, 7, 0};
    other_crane->transform().euler = {0, -45, 5};
    GameObject* cam = world.create("camera", crane);
    Camera* camera = cam->add<Camera>();
    CameraSpot* spot_of = spot->add<CameraSpot>();
    cam->add<CameraRig>(0.0f);
    world.step();

    // The changes are applied in order to the same scene and add up, so a later one acts on the
    // hierarchy that the earlier ones left.
    struct Change {
        const char* what;
        std::function<void()> apply;
    };
    const Change changes[] = {
        {"nothing", [] {}},
        {"spot moved", [&] { spot->transform().position.x += 0.5f; }},
        {"spot turned", [&] { spot->transform().euler.y += 15; }},
        {"spot's parent turned", [&] { stand->transform().euler.y -= 40; }},
        {"spot's grandparent moved", [&] { room->transform().position.z += 2; }},
        {"spot's grandparent scaled",
         [&] {
             // The spot's own transform is untouched, but a scaled ancestor shifts its world
             // position, which the rig has to notice.
             room->transform().scale = {2, 2, 2};
         }},
        {"spot under another parent", [&] { spot->set_parent(other_stand, KeepWorld::No); }},
        {"spot to the root", [&] { spot->set_parent(nullptr, KeepWorld::No); }},
        {"camera moved by someone else",
         [&] {
             cam->transform().position = {9, 9, 9};
         }},
        {"camera turned by someone else",
         [&] {
             cam->transform().euler = {0, 0, 30};
         }},
        {"camera's parent moved", [&] { crane->transform().position.y += 1; }},
        {"camera's parent turned", [&] { crane->transform().euler.x += 12; }},
        {"camera under another parent", [&] { cam->set_parent(other_crane, KeepWorld::Yes); }},
        {"camera to the root", [&] { cam->set_parent(nullptr, KeepWorld::No); }},
        {"spot sets a field of view", [&] { spot_of->field_of_view = 35; }},
        {"camera's field of view changed by someone else", [&] { camera->field_of_view = 80; }},
        {"spot's field of view changed", [&] { spot_of->field_of_view = 50; }},
        {"spot leaves the field of view alone",
         [&] {
             // A value of 0 means the spot has no say, so the camera must keep the 70 set on the
             // next line.
             spot_of->field_of_view = 0;
             camera->field_of_view = 70;
         }},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        change.apply();
        // Read after the change and before the step: this is what must remain when the spot sets
        // no field of view.
        const float fov_before = camera->field_of_view;
        for (int frame = 0; frame < 2; ++frame) {  // the placement, then a held frame
            world.step();
            // The parent is looked up again in each round because some changes move the camera
            // elsewhere. Made after the step, the object takes the spot's pose of this same frame.
            GameObject* fresh = world.create("fresh", cam->parent());
            fresh->set_world_position(spot->world_position());
            fresh->set_world_rotation(spot->world_rotation());
            for (int axis = 0; axis < 3; ++axis) {
                // Compared exactly, without a tolerance, and in local values, so skipping the
                // placement must not leave even a rounding difference behind.
                EXPECT_EQ(cam->transform().position[axis], fresh->transform().position[axis])
                    << "frame " << frame;
                EXPECT_EQ(cam->transform().euler[axis], fresh->transform().euler[axis]) << "frame " << frame;
            }
            EXPECT_EQ(camera->field_of_view,
                      spot_of->field_of_view > 0 ? spot_of->field_of_view : fov_before);
            world.destroy(fresh);
        }
    }
}

// The rig keeps the winning spot while no spot anywhere is enabled or
// disabled; after every kind of change it must follow what a fresh look at
// the live spots picks.
TEST(CameraRig, TheKeptWinnerIsWhatAFreshLookPicksAfterEveryKindOfChange) {
    RigScene scene(0.0f);
    // A second world whose spot is switched on later; that must not change the winner of the
    // scene's own world.
    World elsewhere;
    GameObject* far_spot = elsewhere.create("far spot");
    far_spot->add<CameraSpot>();
    far_spot->set_active(false);
    GameObject* stand = scene.world.create("stand");
    // Unlike the scene's spots this one is active from the start, so there is a winner before the
    // first spot is shown.
    GameObject* nested = scene.world.create("nested spot", stand);
    nested->add<CameraSpot>();
    auto& s = scene.spots;
    struct Change {
        const char* what;
        std::function<void()> apply;
    };
    const Change changes[] = {
        {"nothing", [] {}},
        {"a spot shown", [&] { s[0]->set_active(true); }},
        {"another shown", [&] { s[1]->set_active(true); }},
        {"the winner's spot component disabled", [&] { s[1]->get<CameraSpot>()->set_enabled(false); }},
        {"and enabled again", [&] { s[1]->get<CameraSpot>()->set_enabled(true); }},
        {"a spot's parent hidden", [&] { stand->set_active(false); }},
        {"and shown again", [&] { stand->set_active(true); }},
        {"a spot in another world shown", [&] { far_spot->set_active(true); }},
        {"a new spot made", [&] { scene.world.create("new spot")->add<CameraSpot>(); }},
        {"the winner destroyed", [&] { scene.world.destroy(scene.world.find("new spot")); }},
        {"a spot copied", [&] { scene.world.instantiate(*s[0]); }},
        {"every spot hidden",
         [&] {
             // The camera's own root stays active because the rig is a component on it and must
             // keep running to give up its winner.
             for (const auto& root : scene.world.roots())
                 if (root.get() != scene.cam) root->set_active(false);
         }},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        change.apply();
        scene.world.step();  // a destroy is carried out at the end of this frame
        for (int frame = 0; frame < 2; ++frame) {
            scene.world.step();
            // winning_spot() makes the fresh choice, while current_spot() is what the rig has
            // kept. Two frames are compared so that a kept answer is tested as well as a new one.
            EXPECT_EQ(scene.rig->current_spot(), CameraRig::winning_spot(scene.world)) << "frame " << frame;
        }
    }
}
