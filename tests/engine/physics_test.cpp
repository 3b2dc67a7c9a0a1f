/*
 * Places box and sphere colliders in small worlds and checks raycasts, overlap tests and trigger
 * notices against results worked out by hand. Raycast and overlap tests query the colliders
 * straight after setup, while trigger tests need world.step(), which finds the touching pairs and
 * calls the listeners. Listeners write to one shared log, so a test can compare who was told,
 * about whom and in what order. Most tests run a table of cases, each in a fresh world so that
 * nothing carries over.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/game_object.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/physics.hpp"
#include "engine/world.hpp"

using namespace engine;
using Events = std::vector<std::string>;

namespace {

// Creates an object and sets its local transform, which is relative to the parent when one is
// given. The collider is added by the caller, so one helper serves each shape.
GameObject* make(World& w, const char* name, Vec3 position, Vec3 euler = {}, Vec3 scale = Vec3::one(),
                 GameObject* parent = nullptr) {
    GameObject* o = w.create(name, parent);
    o->transform().position = position;
    o->transform().euler = euler;
    o->transform().scale = scale;
    return o;
}

// Prints both vectors on failure, which a plain EXPECT_TRUE on near() would not.
testing::AssertionResult near_vec(Vec3 actual, Vec3 expected, float eps = 1e-3f) {
    if (near(actual, expected, eps)) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") vs ("
                                       << expected.x << ", " << expected.y << ", " << expected.z << ")";
}

// Starts ten units before the origin, so a hit at depth z has distance 10 + z: the front of a unit
// box at the origin lies at z = -0.5, giving 9.5.
const Ray kAlongZ{{0, 0, -10}, {0, 0, 1}};

}  // namespace

TEST(Raycast, TakesTheNearestHitOnLayersInTheMask) {
    World world;
    // Created far to near, so "nearest" cannot come from registration order.
    make(world, "far", {0, 0, 5})->add<BoxCollider>(Vec3{2, 2, 2});
    // The box has its default size of one unit, so its front face is at z = -0.5, behind the
    // sphere's front at z = -2.5.
    auto* mid = make(world, "mid", {0, 0, 0})->add<BoxCollider>();
    mid->is_trigger = true;  // a pointer hits triggers too
    GameObject* near_obj = make(world, "near", {0, 0, -2});
    near_obj->set_layer(3);
    near_obj->add<SphereCollider>(0.5f);
    // Long in y and z but only one unit wide around x = 5, so the ray along x = 0 never meets it.
    make(world, "aside", {5, 0, 0})->add<BoxCollider>(Vec3{1, 20, 20});

    struct Case {
        const char* what;
        uint32_t mask;
        float max_distance;
        const char* hit;  // nullptr: no hit
        float distance;
        Vec3 point;
    };
    const float inf = std::numeric_limits<float>::infinity();
    // The distance limit is inclusive: 7.5 still reaches the sphere at 7.5, while 9.0 stops short
    // of the middle box at 9.5. The mask is applied before the nearest is chosen, so masking out
    // the sphere reveals the box behind it and does not end the search.
    const Case cases[] = {
        {"everything", kAllLayers, inf, "near", 7.5f, {0, 0, -2.5f}},
        {"nearer layer masked out", ~layer_bit(3), inf, "mid", 9.5f, {0, 0, -0.5f}},
        {"only layer 3", layer_bit(3), inf, "near", 7.5f, {0, 0, -2.5f}},
        {"max distance reaches exactly", kAllLayers, 7.5f, "near", 7.5f, {0, 0, -2.5f}},
        {"max distance short of the nearest in mask", layer_bit(0), 9.0f, nullptr, 0, {}},
        {"empty layer", layer_bit(5), inf, nullptr, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto hit = world.physics().raycast(kAlongZ, c.max_distance, c.mask);
        if (!c.hit) {
            EXPECT_FALSE(hit.has_value());
            // There is no hit to read, and the remaining fields of the row are only fillers.
            continue;
        }
        ASSERT_TRUE(hit.has_value());
        EXPECT_EQ(hit->collider->object().name(), c.hit);
        EXPECT_NEAR(hit->distance, c.distance, 1e-4f);
        EXPECT_TRUE(near_vec(hit->point, c.point));
        EXPECT_TRUE(near_vec(hit->normal, {0, 0, -1}));
    }
    // A ray that is not unit length still measures world distance.
    auto hit = world.physics().raycast({{0, 0, -10}, {0, 0, 4}});
    ASSERT_TRUE(hit.has_value());
    // The direction is four units long, yet the distance is the same 7.5 as for the unit ray; a
    // raw ray parameter would have been 1.875.
    EXPECT_NEAR(hit->distance, 7.5f, 1e-4f);
}

TEST(Raycast, HitsShapesAsTheirTransformsPlaceThem) {
    enum class Shape { Box, Sphere };
    // The trailing members have defaults, so rows without a scaled parent or an offset centre can
    // leave them out. An empty distance means that the ray must miss.
    struct Case {
        const char* what;
        Shape shape;
        Vec3 position, euler, scale;
        Ray ray;
        std::optional<float> distance;
        Vec3 normal;
        float parent_scale = 1;  // the collider sits under a parent of this uniform scale
        Vec3 center{};           // collider centre, local
    };
    // Half the diagonal of a unit square, 0.7071: how far a unit box turned 45 degrees reaches
    // along an axis, and also each part of its slanted face's normal. At x = 0.2 that face lies at
    // z = 0.2 - 0.7071 = -0.507, so the ray travels 9.493. At x = 0.75 the ray is past the edge
    // and misses.
    const float r2 = std::sqrt(0.5f);
    // The sphere's radius is 0.5 times its largest scale, 3, so 1.5. A ray at x = 1 meets it at
    // depth sqrt(1.5 * 1.5 - 1) = 1.118 before the centre, after 8.882 units. Dividing that point
    // by 1.5 gives the unit normal.
    const float s125 = std::sqrt(1.25f);
    const Vec3 one = Vec3::one();
    // clang-format off
    const Case cases[] = {
        {"box stretched along x then turned a quarter: long side faces the ray",
         Shape::Box, {}, {0, 90, 0}, {4, 1, 1}, kAlongZ, 8.0f, {0, 0, -1}},
        {"same box from the side sees the short side",
         Shape::Box, {}, {0, 90, 0}, {4, 1, 1}, Ray{{-10, 0, 0}, {1, 0, 0}}, 9.5f, {-1, 0, 0}},
        {"box turned 45 degrees: the slanted face",
         Shape::Box, {}, {0, 45, 0}, one, Ray{{0.2f, 0, -10}, {0, 0, 1}}, 10.0f - (r2 - 0.2f), {r2, 0, -r2}},
        {"box under a scaled parent, offset centre: world centre (2, 0, 2), half size 1",
         Shape::Box, {1, 0, 0}, {}, one, Ray{{2, 0, -10}, {0, 0, 1}}, 11.0f, {0, 0, -1}, 2, {0, 0, 1}},
        {"sphere scaled by its largest axis",
         Shape::Sphere, {}, {}, {1, 3, -2}, kAlongZ, 8.5f, {0, 0, -1}},
        {"sphere hit off centre",
         Shape::Sphere, {}, {}, {1, 3, -2}, Ray{{1, 0, -10}, {0, 0, 1}}, 10.0f - s125, Vec3{1, 0, -s125} / 1.5f},
        {"ray from inside a box hits at once",
         Shape::Box, {}, {0, 30, 0}, {3, 3, 3}, Ray{{0.5f, 0, 0}, {0, 0, 1}}, 0.0f, {0, 0, -1}},
        {"ray from inside a sphere hits at once",
         Shape::Sphere, {}, {}, {4, 4, 4}, Ray{{1, 0, 0}, {1, 0, 0}}, 0.0f, {-1, 0, 0}},
        {"box behind the ray",
         Shape::Box, {0, 0, -20}, {}, one, kAlongZ, std::nullopt, {}},
        {"ray passing beside a turned box",
         Shape::Box, {}, {0, 45, 0}, one, Ray{{0.75f, 0, -10}, {0, 0, 1}}, std::nullopt, {}},
        {"flat box (zero height) still takes rays",
         Shape::Box, {}, {}, {10, 0, 10}, Ray{{1, 5, 1}, {0, -1, 0}}, 5.0f, {0, 1, 0}},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        World world;
        // Each shape gets a parent, of scale 1 unless the row says otherwise. For the scaled row
        // the local position (1, 0, 0) doubles to x = 2 and the centre offset to z = 2. The half
        // size becomes 1, so the front face is at z = 1, 11 units from the ray's start.
        GameObject* parent = make(world, "parent", {}, {}, one * c.parent_scale);
        GameObject* o = make(world, "shape", c.position, c.euler, c.scale, parent);
        // The casts give both branches of the conditional one common type.
        Collider* collider = c.shape == Shape::Box ? static_cast<Collider*>(o->add<BoxCollider>())
                                                   : static_cast<Collider*>(o->add<SphereCollider>(0.5f));
        collider->center = c.center;
        auto hit = world.physics().raycast(c.ray);
        // Covers wrong hits and wrong misses alike, and stops before an empty distance is read
        // below.
        ASSERT_EQ(hit.has_value(), c.distance.has_value());
        if (!hit) continue;
        EXPECT_EQ(hit->collider, collider);
        EXPECT_NEAR(hit->distance, *c.distance, 1e-3f);
        // The rays in this table have unit directions, so at() can take the world distance. A ray
        // that starts inside is hit at its own origin, with a normal opposite to its direction.
        EXPECT_TRUE(near_vec(hit->point, c.ray.at(*c.distance)));
        EXPECT_TRUE(near_vec(hit->normal, c.normal));
    }
}

// A rotated child of a non-uniformly scaled parent is a sheared box: its faces
// are no longer at right angles, which a plain oriented-box test gets wrong.
TEST(Raycast, ShearedBoxIsHitOnItsTrueSurface) {
    World world;
    // The stretch along x is applied after the child's own turn of 30 degrees, and that order is
    // what shears the box.
    GameObject* parent = make(world, "p", {1, 0, 0}, {}, {3, 1, 1});
    GameObject* child = make(world, "c", {}, {0, 30, 0}, Vec3::one(), parent);
    auto* box = child->add<BoxCollider>();
    // In the child's local space the shear is undone and the box is a plain cube from -0.5 to 0.5.
    // A point is then on the surface exactly when its largest absolute coordinate is 0.5.
    const Mat4 to_local = child->world_matrix().inverse();
    const Mat4 to_world = child->world_matrix();
    const Vec3 aim = child->world_position();
    const Vec3 origins[] = {{-6, 0.3f, 0}, {0, 0, -6}, {4, -5, 2}, {-1, 6, -5}, {7, 0.2f, 7}, {1, 0.1f, 6}};
    for (Vec3 o : origins) {
        // Aims a little off the centre but well inside the box, so each ray has to hit.
        const Ray ray{o, (aim + Vec3{0.1f, 0.05f, -0.1f} - o).normalized()};
        auto hit = box->raycast(ray);
        ASSERT_TRUE(hit.has_value());
        const Vec3 local = to_local.transform_point(hit->point);
        const float outer = std::max({std::fabs(local.x), std::fabs(local.y), std::fabs(local.z)});
        EXPECT_NEAR(outer, 0.5f, 1e-4f) << "hit point lies on the box surface";
        // Just before the hit the ray is still outside.
        const Vec3 before = to_local.transform_point(ray.at(hit->distance - 1e-2f));
        EXPECT_GT(std::max({std::fabs(before.x), std::fabs(before.y), std::fabs(before.z)}), 0.5f);
        // The normal is at right angles to the face in the world, and faces the ray.
        int axis = std::fabs(local.x) == outer ? 0 : (std::fabs(local.y) == outer ? 1 : 2);
        for (int t = 0; t < 3; ++t) {
            if (t == axis) continue;
            Vec3 step{};
            (t == 0 ? step.x : t == 1 ? step.y : step.z) = 0.1f;
            const Vec3 along_face = to_world.transform_point(local + step) - hit->point;
            EXPECT_NEAR(dot(along_face.normalized(), hit->normal), 0.0f, 1e-3f);
        }
        EXPECT_LT(dot(hit->normal, ray.direction), 0.0f);
    }

    // The nearest box point to an outside point is not beaten by any point of a dense sample.
    const WorldBox wb = box->world_box();
    const Vec3 probes[] = {{4, 1, 0.5f}, {-3, -1, 2}, {1, 2, -3}, {0.5f, 0.2f, 1.8f}};
    for (Vec3 p : probes) {
        const Vec3 q = closest_point(wb, p);
        const Vec3 lq = to_local.transform_point(q);
        // The result must belong to the box itself, within rounding, or a point outside could beat
        // the samples below.
        EXPECT_LE(std::max({std::fabs(lq.x), std::fabs(lq.y), std::fabs(lq.z)}), 0.5f + 1e-4f);
        float best = std::numeric_limits<float>::infinity();
        // Gives 25 points per axis, faces included. The true nearest point lies on a face, so a
        // sample on that face is within 1/48 of it along each of the other two axes. That is
        // 0.0295 locally, and at most three times as much, 0.088, in the world, which is why 0.1
        // is enough below.
        const int n = 24;
        for (int i = 0; i <= n; ++i)
            for (int j = 0; j <= n; ++j)
                for (int k = 0; k <= n; ++k) {
                    const Vec3 l{-0.5f + float(i) / n, -0.5f + float(j) / n, -0.5f + float(k) / n};
                    best = std::min(best, distance(to_world.transform_point(l), p));
                }
        EXPECT_LE(distance(q, p), best + 1e-4f);
        EXPECT_GE(distance(q, p), best - 0.1f) << "the sample is within a tenth of the true nearest point";
    }
}

// Each case takes the nearer sphere out in a different way, expects the ray to reach the box
// behind it, then brings the sphere back. No step runs in between, so a raycast has to see the
// change at once.
TEST(Raycast, SkipsCollidersThatAreOffUntilTheyAreBack) {
    struct Case {
        const char* what;
        std::function<void(GameObject& holder, GameObject& near_obj, Collider& c)> take_out;
        std::function<void(GameObject& holder, GameObject& near_obj, Collider& c)> bring_back;
    };
    const Case cases[] = {
        {"collider disabled", [](GameObject&, GameObject&, Collider& c) { c.set_enabled(false); },
         [](GameObject&, GameObject&, Collider& c) { c.set_enabled(true); }},
        {"object inactive", [](GameObject&, GameObject& o, Collider&) { o.set_active(false); },
         [](GameObject&, GameObject& o, Collider&) { o.set_active(true); }},
        {"parent inactive", [](GameObject& h, GameObject&, Collider&) { h.set_active(false); },
         [](GameObject& h, GameObject&, Collider&) { h.set_active(true); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        World world;
        make(world, "far", {0, 0, 3})->add<BoxCollider>();
        GameObject* holder = make(world, "holder", {});
        // Hangs under the holder so that switching off the parent alone must hide the collider as
        // well.
        GameObject* near_obj = make(world, "near", {0, 0, -3}, {}, Vec3::one(), holder);
        auto* collider = near_obj->add<SphereCollider>();
        c.take_out(*holder, *near_obj, *collider);
        auto hit = world.physics().raycast(kAlongZ);
        ASSERT_TRUE(hit.has_value());
        EXPECT_EQ(hit->collider->object().name(), "far");
        c.bring_back(*holder, *near_obj, *collider);
        hit = world.physics().raycast(kAlongZ);
        ASSERT_TRUE(hit.has_value());
        EXPECT_EQ(hit->collider, collider);
    }
    World world;
    make(world, "far", {0, 0, 3})->add<BoxCollider>();
    GameObject* gone = make(world, "near", {0, 0, -3});
    gone->add<BoxCollider>();
    world.destroy(gone);
    // For destruction the world is stepped before the query, unlike the switches above, which are
    // queried directly.
    world.step();
    auto hit = world.physics().raycast(kAlongZ);
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->collider->object().name(), "far");
}

TEST(Overlap, ShapesMeetOnlyWhereTheyTrulyTouch) {
    enum class Shape { Box, Sphere };
    // The radius is read for spheres only. A box keeps its default unit size and gets its
    // dimensions from the scale.
    struct Body {
        Shape shape;
        Vec3 position, euler, scale = Vec3::one();
        float radius = 0.5f;
    };
    struct Case {
        const char* what;
        Body a, b;
        bool overlap;
    };
    // Most cases come in pairs just either side of contact. The crossed ridges each reach 0.707
    // from their centre, so they meet at 1.3 apart but not at 1.5, the limit being 1.414. The
    // scaled sphere takes its largest axis, radius 1, and the other adds 0.5, so 1.45 touches and
    // 1.55 does not. The box in the big sphere touches no surface and must still count as
    // overlapping.
    const Case cases[] = {
        // A box turned 45 degrees has a face at x + z = 0.707; the other's nearest corner has x + z = 0.6 or
        // 0.8.
        {"turned box and corner inside",
         {Shape::Box, {}, {0, 45, 0}},
         {Shape::Box, {0.8f, 0, 0.8f}, {}},
         true},
        {"turned box and corner outside, bounding boxes overlap",
         {Shape::Box, {}, {0, 45, 0}},
         {Shape::Box, {0.9f, 0, 0.9f}, {}},
         false},
        // Two ridges crossing at right angles: only the axis across both edges separates them.
        {"crossed ridges touching",
         {Shape::Box, {}, {0, 0, 45}},
         {Shape::Box, {0, 1.3f, 0}, {45, 0, 0}},
         true},
        {"crossed ridges apart", {Shape::Box, {}, {0, 0, 45}}, {Shape::Box, {0, 1.5f, 0}, {45, 0, 0}}, false},
        // A stretched box's corner is at (1, 0.5); the sphere centre is 0.424 from it along the diagonal.
        {"sphere short of a box corner",
         {Shape::Box, {}, {}, {2, 1, 1}},
         {Shape::Sphere, {1.3f, 0.8f, 0}, {}, Vec3::one(), 0.4f},
         false},
        {"sphere reaching a box corner",
         {Shape::Box, {}, {}, {2, 1, 1}},
         {Shape::Sphere, {1.3f, 0.8f, 0}, {}, Vec3::one(), 0.45f},
         true},
        {"sphere short of a turned box corner",
         {Shape::Box, {}, {0, 90, 0}, {2, 1, 1}},
         {Shape::Sphere, {0, 0.8f, -1.3f}, {}, Vec3::one(), 0.4f},
         false},
        {"sphere reaching a turned box corner",
         {Shape::Box, {}, {0, 90, 0}, {2, 1, 1}},
         {Shape::Sphere, {0, 0.8f, -1.3f}, {}, Vec3::one(), 0.45f},
         true},
        {"scaled spheres touching",
         {Shape::Sphere, {}, {}, {2, 0.5f, 1}},
         {Shape::Sphere, {1.45f, 0, 0}, {}},
         true},
        {"scaled spheres apart",
         {Shape::Sphere, {}, {}, {2, 0.5f, 1}},
         {Shape::Sphere, {1.55f, 0, 0}, {}},
         false},
        {"box inside a big sphere",
         {Shape::Sphere, {}, {}, Vec3::one(), 5},
         {Shape::Box, {1, 1, 1}, {10, 20, 30}},
         true},
    };
    // The return type is spelled out because the two branches return pointers to different
    // collider classes.
    auto build = [](World& w, const char* name, const Body& body) -> Collider* {
        GameObject* o = make(w, name, body.position, body.euler, body.scale);
        if (body.shape == Shape::Box) return o->add<BoxCollider>();
        return o->add<SphereCollider>(body.radius);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        World world;
        Collider* a = build(world, "a", c.a);
        Collider* b = build(world, "b", c.b);
        EXPECT_EQ(a->overlaps(*b), c.overlap);
        // Asked both ways round, since a box against a sphere and a sphere against a box must
        // agree.
        EXPECT_EQ(b->overlaps(*a), c.overlap);
    }
}

// --- trigger notices ---------------------------------------------------------

namespace {

// Writes "<tag>:enter:<other object>" and "<tag>:exit:<other object>".
class Listener : public Component {
public:
    // The log is borrowed, not owned. Listeners in a test share it, so the order of entries is the
    // order of notices across objects.
    Listener(Events* out, std::string tag) : out_(out), tag_(std::move(tag)) {}
    std::function<void(Collider&)> on_enter;

    void on_trigger_enter(Collider& other) override {
        out_->push_back(tag_ + ":enter:" + other.object().name());
        // Runs after the entry is written, so a notice stands in the log before anything its
        // handler causes. An empty function is skipped.
        if (on_enter) on_enter(other);
    }
    void on_trigger_exit(Collider& other) override {
        out_->push_back(tag_ + ":exit:" + other.object().name());
    }

private:
    Events* out_;
    std::string tag_;
};

class Mover : public Component {
public:
    explicit Mover(Vec3 step) : step_(step) {}
    // Moves by a fixed amount per update, with no time factor, so the position at a given frame
    // can be worked out exactly.
    void update() override { object().transform().position += step_; }

private:
    Vec3 step_;
};

}  // namespace

// Checks that one pass gives one enter and one exit on each side, with nothing in the frames
// between. It runs with one trigger and with two, because a pair of triggers must not be reported
// twice.
TEST(Triggers, SphereMovingThroughABoxEntersOnceAndLeavesOnce) {
    for (bool ball_is_trigger : {false, true}) {
        SCOPED_TRACE(ball_is_trigger ? "both triggers" : "trigger and plain collider");
        World world;
        Events events;
        GameObject* box = make(world, "box", {});
        box->add<BoxCollider>(Vec3{2, 2, 2})->is_trigger = true;
        box->add<Listener>(&events, "box");
        GameObject* ball = make(world, "ball", {-4, 0, 0});
        ball->add<SphereCollider>(0.5f)->is_trigger = ball_is_trigger;
        ball->add<Listener>(&events, "ball");
        // A quarter is exact in binary, so the ball stands at exactly -1.5 on frame 10 and 1.5 on
        // frame 22. At both its edge just meets the box face, and such bare contact counts as
        // touching.
        ball->add<Mover>(Vec3{0.25f, 0, 0});

        std::vector<std::pair<int, Events>> by_frame;
        for (int frame = 1; frame <= 40; ++frame) {
            world.step();
            // Takes the log and leaves it empty, so each entry holds one frame's notices. Quiet
            // frames add no entry, and a repeated enter would show up as an extra one.
            if (!events.empty()) by_frame.emplace_back(frame, std::exchange(events, {}));
        }
        // The ball (x = -4 + 0.25 per frame, radius 0.5) touches the box (half size 1) from
        // x = -1.5 (frame 10) until x = 1.5 (frame 22) and is clear at frame 23.
        const std::vector<std::pair<int, Events>> expected = {
            {10, {"box:enter:ball", "ball:enter:box"}},
            {23, {"box:exit:ball", "ball:exit:box"}},
        };
        EXPECT_EQ(by_frame, expected);
        EXPECT_EQ(world.physics().touching_count(), 0u);
    }
}

TEST(Triggers, PairEndsWhenASideGoesAway) {
    struct Case {
        const char* what;
        std::function<void(World&, GameObject& box, GameObject& ball)> act;
        Events expected;
    };
    // A side hears the exit only if its object is active and its listener enabled, and only while
    // the other collider still exists. Disabling just the ball's collider leaves both listeners
    // running, so both are told.
    const Case cases[] = {
        {"ball deactivated: only the box hears",
         [](World&, GameObject&, GameObject& ball) { ball.set_active(false); },
         {"box:exit:ball"}},
        {"ball collider disabled: both hear",
         [](World&, GameObject&, GameObject& ball) { ball.get<Collider>()->set_enabled(false); },
         {"box:exit:ball", "ball:exit:box"}},
        {"box deactivated: only the ball hears",
         [](World&, GameObject& box, GameObject&) { box.set_active(false); },
         {"ball:exit:box"}},
        {"box listener disabled: the box side is not told",
         [](World&, GameObject& box, GameObject& ball) {
             box.get<Listener>()->set_enabled(false);
             // Far outside the box, so here the pair ends by separation and only the disabled
             // listener stays silent.
             ball.transform().position = {9, 0, 0};
         },
         {"ball:exit:box"}},
        {"ball destroyed: nobody is handed a gone collider",
         [](World& w, GameObject&, GameObject& ball) { w.destroy(&ball); },
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        World world;
        Events events;
        GameObject* box = make(world, "box", {});
        box->add<BoxCollider>()->is_trigger = true;
        box->add<Listener>(&events, "box");
        GameObject* ball = make(world, "ball", {0.5f, 0, 0});
        ball->add<SphereCollider>();
        ball->add<Listener>(&events, "ball");
        // The pair has to exist before a case can end it. The enter notices are checked and
        // cleared so that only exits remain to compare.
        world.step();
        ASSERT_EQ(events, (Events{"box:enter:ball", "ball:enter:box"}));
        events.clear();
        c.act(world, *box, *ball);
        // More than one step, so that an exit sent again on a later frame would be caught.
        world.step_frames(3);
        EXPECT_EQ(events, c.expected);
        // The pair must be forgotten even in the cases where one side or nobody was told.
        EXPECT_EQ(world.physics().touching_count(), 0u);
    }
}

TEST(Triggers, NoticeHandlersMayChangeTheScene) {
    struct Case {
        const char* what;
        // Runs in the box's first enter notice.
        std::function<void(World&, GameObject& box, Collider& other)> handler;
        Events first_frame, later;
    };
    // A change made in a handler takes effect at different moments. Switching off the box stops
    // the second pair from beginning, but ball1 is still told of the pair already begun. A
    // deactivated ball misses even its own enter notice. A destroyed ball still gets that notice,
    // then disappears without an exit, since its collider could no longer be handed over.
    const Case cases[] = {
        {"box disables its own collider: the second ball never begins",
         [](World&, GameObject& box, Collider&) { box.get<Collider>()->set_enabled(false); },
         {"box:enter:ball1", "ball1:enter:box"},
         {"box:exit:ball1", "ball1:exit:box"}},
        {"box deactivates the ball it met",
         [](World&, GameObject&, Collider& other) { other.object().set_active(false); },
         {"box:enter:ball1", "box:enter:ball2", "ball2:enter:box"},
         {"box:exit:ball1"}},
        {"box destroys the ball it met",
         [](World& w, GameObject&, Collider& other) { w.destroy(&other.object()); },
         {"box:enter:ball1", "ball1:enter:box", "box:enter:ball2", "ball2:enter:box"},
         {}},
        {"box deactivates itself",
         [](World&, GameObject& box, Collider&) { box.set_active(false); },
         {"box:enter:ball1", "ball1:enter:box"},
         {"ball1:exit:box"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        World world;
        Events events;
        GameObject* box = make(world, "box", {});
        // Reaches 2 units each way, so both balls at x = -1 and x = 1 are inside from the first
        // step. The balls are 2 units apart and do not meet each other.
        box->add<BoxCollider>(Vec3{4, 4, 4})->is_trigger = true;
        auto* listener = box->add<Listener>(&events, "box");
        bool fired = false;
        listener->on_enter = [&](Collider& other) {
            // The flag is set before the handler runs, so only the box's first notice acts and the
            // one for ball2 is merely logged.
            if (!std::exchange(fired, true)) c.handler(world, *box, other);
        };
        make(world, "ball1", {-1, 0, 0})->add<SphereCollider>();
        world.find("ball1")->add<Listener>(&events, "ball1");
        make(world, "ball2", {1, 0, 0})->add<SphereCollider>();
        world.find("ball2")->add<Listener>(&events, "ball2");

        world.step();
        EXPECT_EQ(events, c.first_frame);
        events.clear();
        // These steps show the delayed part: exits for pairs that the handler broke, each expected
        // once, and none for the ball that was destroyed.
        world.step_frames(3);
        EXPECT_EQ(events, c.later);
    }
}
