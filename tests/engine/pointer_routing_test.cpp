/*
 * Follows pointer presses, drags and releases from the input queue through the interface to scene
 * colliders. The usual test builds canvases, buttons and boxes in a fresh World, queues events and
 * steps the world; handlers append to two lists, clicks for buttons and scene for collider
 * objects, which the test then compares. The interface is asked first, and a press it takes never
 * reaches a collider. What the press hit also decides who hears the later drags and the release.
 * Two parameterised suites cover blocking and stacking order, while the single tests cover
 * holding, tap points, camera and layer rules, and handlers that alter their own object.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/camera/camera.hpp"
#include "engine/physics/collider.hpp"
#include "engine/pointer_router.hpp"
#include "engine/ui/ui.hpp"
#include "engine/world.hpp"

using engine::BoxCollider;
using engine::Button;
using engine::Camera;
using engine::Canvas;
using engine::Component;
using engine::GameObject;
using engine::Image;
using engine::Label;
using engine::PointerPhase;
using engine::Slider;
using engine::Toggle;
using engine::ToggleGroup;
using engine::UiRect;
using engine::Vec2;
using engine::Vec3;
using engine::World;
using Names = std::vector<std::string>;

namespace {

// Centre of a 1080 x 1920 screen whose y grows downwards. Centred and full-screen elements cover
// this point, and so do boxes at x = 0 straight ahead of the camera, so they all compete for one
// tap here.
constexpr Vec2 kMiddle{540, 960};

// Writes the pointer notices its object gets.
struct PointerLog : Component {
    // Only the pointer to the list is kept, so the list must outlive the component. Several logs
    // can share one list, and the order of its entries then shows the order in which components
    // were told.
    PointerLog(Names* out, std::string tag) : out_(out), tag_(std::move(tag)) {}
    std::function<void()> on_down;  // extra work in the press handler
    void on_pointer_down() override {
        // The entry is written before the extra work runs, so the press is on record even when
        // on_down destroys or deactivates this very object.
        out_->push_back(tag_ + ":down");
        if (on_down) on_down();
    }
    void on_pointer_drag() override { out_->push_back(tag_ + ":drag"); }
    void on_pointer_up() override { out_->push_back(tag_ + ":up"); }

private:
    Names* out_;
    std::string tag_;
};

// A world with interface and scene builders and a pointer driven through the real input step.
struct UiBuilder {
    World world;
    // Names of buttons in the order they clicked. A press without a matching release on the same
    // button adds nothing.
    Names clicks;
    Names scene;  // pointer notices of scene objects

    // Looks down +z from the origin; one world unit at depth 10 is about 175 pixels.
    Camera* camera() {
        GameObject* o = world.create("camera");
        o->set_tag("MainCamera");
        return o->add<Camera>();
    }
    // A 2 x 2 box facing the camera at depth 10, `x` units right of the screen's centre line.
    PointerLog* box(const char* name, float x = 0, int layer = 0, float depth = 10) {
        // The name doubles as the log's tag, so box("door") reports "door:down". The collider is 1
        // deep and centred on `depth`, which puts its near face at 9.5 by default.
        GameObject* o = world.create(name);
        o->transform().position = {x, 0, depth};
        o->set_layer(layer);
        o->add<BoxCollider>(Vec3{2, 2, 1});
        return o->add<PointerLog>(&scene, name);
    }

    // Makes a root object, so canvases built here are ordered by sort_order first and, when that
    // is equal, by creation.
    GameObject* canvas(const char* name, int sort_order = 0) {
        GameObject* o = world.create(name);
        o->add<Canvas>()->set_sort_order(sort_order);
        return o;
    }
    GameObject* panel(const char* name, GameObject* parent, const UiRect& layout) {
        // A bare rect has neither Image nor Button, so it positions its children without stopping
        // a tap itself. The blocking tests rely on this for the full-screen panel around the front
        // button.
        GameObject* o = world.create(name, parent);
        o->add<UiRect>(layout);
        return o;
    }
    // As the game builds them: the Image that shows the button and the Button on one object.
    Button* button(const char* name, GameObject* parent, const UiRect& layout) {
        GameObject* o = panel(name, parent, layout);
        o->add<Image>("button");
        auto* b = o->add<Button>();
        // The lambda holds the name pointer, not a copy of the text, so `name` must outlive the
        // button. The callers pass string literals, which do.
        b->add_listener([this, name] { clicks.push_back(name); });
        return b;
    }

    // Only queues the event. Nothing is routed until world.step(), so a test can put several
    // events into one frame or spread them over many.
    void send(PointerPhase phase, Vec2 p) { world.input().queue({phase, p}); }
    void tap(Vec2 p) {
        // Press and release are both handled within the single step below, so the caller can check
        // for a click at once.
        world.input().queue_tap(p);
        world.step();
    }
    // Speaks of the latest press and keeps its answer after the release, which is why tests can
    // ask after a whole tap.
    bool taken() { return world.input().press_taken_by_interface(); }
};

struct UiWorld : testing::Test, UiBuilder {};

// --- what a press can pass through ------------------------------------------

// The front button sits on a higher canvas, inside a panel, over a full-screen back button.
struct Front {
    // Handles for a row's change to act on. Each level, from the canvas down to the image, can be
    // switched off by itself.
    GameObject* top_canvas;
    GameObject* panel;
    Button* button;
    Image* image;
};

struct BlockCase {
    const char* name;
    // Runs after everything is built and right before the tap, with no step in between, so the
    // change has to count immediately.
    std::function<void(World&, Front&)> change;
    const char* clicked;  // "front", "back" or "" for neither
};

// GoogleTest finds this overload by argument type and prints the row's name in failure messages;
// otherwise it would fall back to dumping the struct's bytes.
void PrintTo(const BlockCase& c, std::ostream* os) { *os << c.name; }

// What lies behind the front button: a second interface button on a lower canvas, or a collider in
// the scene.
enum class Below { Button, Collider };

class Blocking : public testing::TestWithParam<std::tuple<BlockCase, Below>>, public UiBuilder {};

TEST_P(Blocking, OnlyAnActiveTargetStopsTheTap) {
    const auto& [row, below] = GetParam();
    if (below == Below::Button) {
        button("back", canvas("bottom", 0), UiRect::full());
    } else {
        // Without an enabled camera no press can reach a collider, so the rows expecting "back"
        // would fail here.
        camera();
        box("back");
    }
    Front f;
    f.top_canvas = canvas("top", 1);
    f.panel = panel("panel", f.top_canvas, UiRect::full());
    f.button = button("front", f.panel, UiRect::centered(200, 80));
    f.image = f.button->object().get<Image>();
    row.change(world, f);
    tap(kMiddle);
    const std::string want = row.clicked;
    // Only here does the tap get past the whole interface. In the other cases some element takes
    // it, including the rows with an empty name, where nothing clicks and yet taken() is true.
    if (want == "back" && below == Below::Collider) {
        EXPECT_EQ(clicks, Names{});
        EXPECT_EQ(scene, (Names{"back:down", "back:up"}));
        EXPECT_FALSE(taken());
    } else {
        EXPECT_EQ(clicks, want.empty() ? Names{} : Names{want});
        EXPECT_EQ(scene, Names{}) << "a tap the interface takes never reaches the scene";
        EXPECT_TRUE(taken());
    }
}

// Combine runs each of the 11 rows over both backgrounds, giving 22 tests.
INSTANTIATE_TEST_SUITE_P(
    Routing, Blocking,
    testing::Combine(
        testing::Values(
            BlockCase{"plain", [](World&, Front&) {}, "front"},
            // Still shown, so still in the way: the tap dies on it.
            BlockCase{"not_interactable", [](World&, Front& f) { f.button->interactable = false; }, ""},
            BlockCase{"button_disabled_image_shown", [](World&, Front& f) { f.button->set_enabled(false); },
                      ""},
            // A button is a target of its own, drawn or not.
            BlockCase{"image_disabled", [](World&, Front& f) { f.image->set_enabled(false); }, "front"},
            BlockCase{"image_not_a_target", [](World&, Front& f) { f.image->raycast_target = false; },
                      "front"},
            BlockCase{"button_and_image_disabled",
                      [](World&, Front& f) {
                          // Both components have to go before the tap gets through, since the rows
                          // above show that either one alone still keeps it from the back target.
                          f.button->set_enabled(false);
                          f.image->set_enabled(false);
                      },
                      "back"},
            BlockCase{"object_inactive", [](World&, Front& f) { f.button->object().set_active(false); },
                      "back"},
            BlockCase{"parent_inactive", [](World&, Front& f) { f.panel->set_active(false); }, "back"},
            BlockCase{"canvas_disabled",
                      [](World&, Front& f) { f.top_canvas->get<Canvas>()->set_enabled(false); }, "back"},
            BlockCase{"canvas_inactive", [](World&, Front& f) { f.top_canvas->set_active(false); }, "back"},
            BlockCase{"destroyed_this_frame", [](World& w, Front& f) { w.destroy(&f.button->object()); },
                      "back"}),
        testing::Values(Below::Button, Below::Collider)),
    [](const auto& param_info) {
        // GoogleTest accepts only letters, digits and underscores in these names, and they must be
        // unique. The first row over a button becomes "plain_over_button".
        return std::string(std::get<0>(param_info.param).name) +
               (std::get<1>(param_info.param) == Below::Button ? "_over_button" : "_over_collider");
    });

// --- which of two overlapping elements is on top ----------------------------

struct TopCase {
    const char* name;
    // Builds two overlapping buttons, "a" and "b", in some arrangement.
    std::function<void(UiBuilder&)> build;
    const char* winner;
};

void PrintTo(const TopCase& c, std::ostream* os) { *os << c.name; }

class Topmost : public testing::TestWithParam<TopCase>, public UiBuilder {};

TEST_P(Topmost, TheElementDrawnLastTakesTheTap) {
    // Both buttons cover kMiddle in every arrangement, so a list with exactly one name also proves
    // that the button underneath was not clicked as well.
    GetParam().build(*this);
    tap(kMiddle);
    EXPECT_EQ(clicks, Names{GetParam().winner});
}

INSTANTIATE_TEST_SUITE_P(
    Routing, Topmost,
    testing::Values(TopCase{"later_sibling",
                            [](UiBuilder& u) {
                                GameObject* c = u.canvas("c");
                                u.button("a", c, UiRect::centered(300, 300));
                                u.button("b", c, UiRect::centered(200, 200));
                            },
                            "b"},
                    TopCase{"earlier_sibling_is_smaller",
                            [](UiBuilder& u) {
                                // The smaller button lies wholly inside the larger one but comes
                                // earlier, so it loses: size plays no part, only order.
                                GameObject* c = u.canvas("c");
                                u.button("b", c, UiRect::centered(100, 100));
                                u.button("a", c, UiRect::centered(300, 300));
                            },
                            "a"},
                    TopCase{"child_over_parent",
                            [](UiBuilder& u) {
                                GameObject* c = u.canvas("c");
                                Button* a = u.button("a", c, UiRect::centered(300, 300));
                                u.button("b", &a->object(), UiRect::full());
                            },
                            "b"},
                    TopCase{"later_sibling_over_earlier_ones_child",
                            [](UiBuilder& u) {
                                // Order is depth first: c, p, a, b. Although "a" sits deeper in
                                // the tree, p's whole subtree is drawn before the next child of c,
                                // which leaves "b" on top.
                                GameObject* c = u.canvas("c");
                                GameObject* p = u.panel("p", c, UiRect::full());
                                u.button("a", p, UiRect::centered(300, 300));
                                u.button("b", c, UiRect::centered(300, 300));
                            },
                            "b"},
                    TopCase{"higher_sort_order_created_first",
                            [](UiBuilder& u) {
                                // "a" is created first and would lose by creation order, so its
                                // win shows that sort order is compared before that.
                                u.button("a", u.canvas("high", 5), UiRect::centered(300, 300));
                                u.button("b", u.canvas("low", 0), UiRect::centered(300, 300));
                            },
                            "a"},
                    TopCase{"negative_sort_order_under_default",
                            [](UiBuilder& u) {
                                u.button("b", u.canvas("default", 0), UiRect::centered(300, 300));
                                u.button("a", u.canvas("under", -1), UiRect::centered(300, 300));
                            },
                            "b"},
                    TopCase{"equal_sort_order_later_canvas",
                            [](UiBuilder& u) {
                                // With equal sort orders the canvas created later is on top.
                                u.button("a", u.canvas("first", 2), UiRect::centered(300, 300));
                                u.button("b", u.canvas("second", 2), UiRect::centered(300, 300));
                            },
                            "b"},
                    TopCase{"canvas_nested_in_a_scene_object",
                            [](UiBuilder& u) {
                                // The canvas hangs under an object that has no canvas of its own.
                                // Its sort order 1 still counts against the root canvas with 0,
                                // even though that one is created later.
                                GameObject* holder = u.world.create("holder");
                                GameObject* c = u.world.create("c", holder);
                                c->add<Canvas>()->set_sort_order(1);
                                u.button("a", c, UiRect::centered(300, 300));
                                u.button("b", u.canvas("root", 0), UiRect::centered(300, 300));
                            },
                            "a"}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

// --- press and release ---------------------------------------------------------

TEST_F(UiWorld, ReleaseAwayFromThePressedButtonDoesNotClick) {
    GameObject* c = canvas("c");
    Button* a = button("a", c, UiRect::centered(200, 80));
    button("b", c, UiRect::at(0, 0, 200, 80));
    // Outside both buttons: "a" covers x 440 to 640 and y 920 to 1000, "b" covers x 0 to 200 and y
    // 0 to 80.
    const Vec2 beside{900, 100};

    send(PointerPhase::Down, kMiddle);
    world.step();
    EXPECT_TRUE(a->is_pressed());
    send(PointerPhase::Move, beside);
    world.step();
    EXPECT_FALSE(a->is_pressed()) << "the pressed look follows the finger";
    send(PointerPhase::Up, beside);
    world.step();
    EXPECT_EQ(clicks, Names{});
    // The finger left the button before the release, but the press landed on it, so the whole
    // gesture still belongs to the interface.
    EXPECT_TRUE(taken());

    // Pressed on one button, released on another: neither.
    send(PointerPhase::Down, kMiddle);
    // The centre of "b". It lies over a button, but not the one that took the press, so neither
    // clicks.
    send(PointerPhase::Up, {100, 40});
    world.step();
    EXPECT_EQ(clicks, Names{});

    // Pressed on nothing, released on a button: nothing either.
    send(PointerPhase::Down, beside);
    send(PointerPhase::Up, kMiddle);
    world.step();
    EXPECT_EQ(clicks, Names{});
    EXPECT_FALSE(taken());

    // Out and back in before the release still clicks.
    send(PointerPhase::Down, kMiddle);
    send(PointerPhase::Move, beside);
    send(PointerPhase::Move, kMiddle);
    // All three events are handled in one step, so is_pressed() reflects the last move and not the
    // excursion before it.
    world.step();
    EXPECT_TRUE(a->is_pressed());
    send(PointerPhase::Up, kMiddle);
    world.step();
    EXPECT_EQ(clicks, Names{"a"});
    EXPECT_FALSE(a->is_pressed());
}

TEST_F(UiWorld, ChangesBetweenPressAndReleaseAreHonoured) {
    GameObject* c = canvas("c");
    Button* a = button("a", c, UiRect::centered(200, 80));
    Button* b = button("b", c, UiRect::at(0, 0, 200, 80));

    // Made non-interactable while held.
    send(PointerPhase::Down, kMiddle);
    world.step();
    // The button was interactable when pressed, so the missing click shows that the flag is looked
    // at again on release.
    a->interactable = false;
    send(PointerPhase::Up, kMiddle);
    world.step();
    EXPECT_EQ(clicks, Names{});
    a->interactable = true;

    // Destroyed while held: the release is still the interface's, and harmless.
    send(PointerPhase::Down, {100, 40});
    world.step();
    // `b` must not be used after this. The release below arrives while the router's pressed target
    // is already gone.
    world.destroy(&b->object());
    send(PointerPhase::Up, {100, 40});
    world.step();
    EXPECT_TRUE(taken());
    EXPECT_EQ(clicks, Names{});

    // A second press without a release abandons the first one.
    send(PointerPhase::Down, {100, 40});
    send(PointerPhase::Down, kMiddle);
    send(PointerPhase::Up, kMiddle);
    world.step();
    EXPECT_EQ(clicks, Names{"a"});
}

// A press on a child looks upwards through its parents for an enabled Button. The three taps hit a
// label, an icon and a badge, none of which has a working button, so each ends at the row.
TEST_F(UiWorld, PressOnAChildGoesToTheNearestEnabledButtonAbove) {
    GameObject* c = canvas("c");
    // A button on a parent of its labels, with no image of its own.
    GameObject* row = panel("row", c, UiRect::at(100, 100, 800, 200));
    row->add<Button>()->add_listener([this] { clicks.push_back("row"); });
    panel("caption", row, UiRect::full())->add<Label>("Ask about the knife");
    // An icon that hangs out of the row still belongs to it.
    panel("icon", row, UiRect::at(-80, 0, 80, 80))->add<Image>("icon");
    // A button whose own component is off passes the press up, like any child.
    GameObject* badge = panel("badge", row, UiRect::at(700, 0, 100, 100));
    badge->add<Image>("badge");
    Button* off = badge->add<Button>();
    off->add_listener([this] { clicks.push_back("badge"); });
    off->set_enabled(false);

    // The row covers x 100 to 900 and y 100 to 300. Child rects are relative to it, so the icon
    // covers x 20 to 100 and y 100 to 180, and the badge x 800 to 900 and y 100 to 200.
    tap({500, 200});  // on the label
    tap({50, 120});   // on the icon, outside the row's rect
    tap({850, 150});  // on the badge
    EXPECT_EQ(clicks, (Names{"row", "row", "row"}));

    // A label alone is not a target: with the row's button gone, the tap passes through.
    row->get<Button>()->set_enabled(false);
    tap({500, 200});
    EXPECT_FALSE(taken());
}

TEST_F(UiWorld, SliderFollowsTheFingerWhileHeld) {
    GameObject* c = canvas("c");
    // The track runs from x = 100 to x = 900 and maps to 0 to 100. A press at x = 300 gives (300 -
    // 100) / 800 = 0.25, so the value is 25.
    GameObject* o = panel("volume", c, UiRect::at(100, 500, 800, 60));
    auto* s = o->add<Slider>(0.0f, 100.0f, 50.0f);
    std::vector<float> seen;
    s->on_value_changed.add([&](float v) { seen.push_back(v); });

    send(PointerPhase::Down, {300, 530});
    world.step();
    EXPECT_FLOAT_EQ(s->value(), 25);
    send(PointerPhase::Move, {700, 900});  // well below the slider: it still follows x
    world.step();
    EXPECT_FLOAT_EQ(s->value(), 75);
    send(PointerPhase::Move, {1050, 900});
    // x = 1050 would give 118.75 and is clamped to 100. The move and the release share that
    // position, so listeners hear 100 only once.
    send(PointerPhase::Up, {1050, 900});
    world.step();
    EXPECT_FLOAT_EQ(s->value(), 100);
    send(PointerPhase::Move, {100, 530});  // not held any more
    world.step();
    EXPECT_EQ(seen, (std::vector<float>{25, 75, 100}));

    s->interactable = false;
    // This point would mean 50 on an unlocked slider, so an unchanged 100 shows that the press was
    // ignored and not merely repeated.
    tap({500, 530});
    EXPECT_FLOAT_EQ(s->value(), 100);
    EXPECT_TRUE(taken()) << "a locked slider still takes the press";
}

TEST_F(UiWorld, TappingTogglesFlipsThemWithinTheirGroup) {
    GameObject* c = canvas("c");
    // The group decides two things checked below: turning one member on turns the other off, and
    // the member that is on can be tapped off only with allow_switch_off.
    auto* group = c->add<ToggleGroup>();
    Toggle* yes = panel("yes", c, UiRect::at(0, 0, 200, 100))->add<Toggle>();
    Toggle* no = panel("no", c, UiRect::at(300, 0, 200, 100))->add<Toggle>();
    yes->set_group(group);
    no->set_group(group);
    const Vec2 on_yes{100, 50};
    const Vec2 on_no{400, 50};

    tap(on_yes);
    tap(on_no);
    EXPECT_FALSE(yes->is_on());
    EXPECT_TRUE(no->is_on());
    tap(on_no);
    EXPECT_TRUE(no->is_on()) << "the group keeps one on";
    group->allow_switch_off = true;
    tap(on_no);
    EXPECT_FALSE(no->is_on());

    Toggle* loose = panel("loose", c, UiRect::at(600, 0, 200, 100))->add<Toggle>();
    // A toggle without a group starts off and flips freely: on, off, on.
    tap({700, 50});
    tap({700, 50});
    tap({700, 50});
    EXPECT_TRUE(loose->is_on());
}

TEST_F(UiWorld, TapPointOfAnElementReachesIt) {
    GameObject* c = canvas("c");
    GameObject* p = panel("dialog", c, UiRect::inset(100, 300, 100, 300));
    // The dialog spans x 100 to 980 and y 300 to 1620. The button hangs from its lower right
    // corner, moved 20 in on both axes, so it ends at (960, 1600). At 200 x 100 its centre is
    // (860, 1550).
    Button* ok = button("ok", p, UiRect::anchored({1, 1}, {1, 1}, {200, 100}, {-20, -20}));
    const auto point = engine::tap_point(ok->object());
    ASSERT_TRUE(point.has_value());
    EXPECT_EQ(*point, (Vec2{860, 1550}));

    // A separate router over the same world, used here only for queries; the tap below still goes
    // through the input step.
    engine::PointerRouter router(world);
    EXPECT_TRUE(router.is_interface_hit_at(*point));
    EXPECT_FALSE(router.is_interface_hit_at({10, 10}));
    tap(*point);
    EXPECT_EQ(clicks, Names{"ok"});

    // An object with neither a rect nor a collider has no place on the screen, so there is no
    // point to return.
    EXPECT_FALSE(engine::tap_point(*world.create("loose")).has_value());
}

// --- the scene -----------------------------------------------------------------

TEST_F(UiWorld, TapBesideAButtonReachesTheColliderBehindIt) {
    camera();
    box("door");
    button("ok", canvas("c"), UiRect::centered(200, 80));
    tap(kMiddle);
    EXPECT_EQ(clicks, Names{"ok"});
    EXPECT_EQ(scene, Names{});
    // The button ends at y = 1000. The box reaches one unit below the centre, at least 166 pixels,
    // so y = 1090 is past the button and still on the box.
    tap({540, 1090});  // below the button, still on the box
    EXPECT_EQ(clicks, Names{"ok"});
    EXPECT_EQ(scene, (Names{"door:down", "door:up"}));
    EXPECT_FALSE(taken());
    scene.clear();
    tap({100, 100});  // nothing there
    EXPECT_EQ(scene, Names{});
}

TEST_F(UiWorld, DragStaysWithThePressedObjectWhereverThePointerGoes) {
    camera();
    box("suspect");
    // Covers world x from -3 to -1, right beside the first box, which covers -1 to 1. The drag
    // therefore really crosses onto another collider.
    PointerLog* other = box("witness", -2);
    const auto over_other = engine::tap_point(other->object());
    ASSERT_TRUE(over_other.has_value());
    button("ok", canvas("c"), UiRect::at(0, 0, 200, 200));

    send(PointerPhase::Down, kMiddle);
    world.step();
    send(PointerPhase::Move, *over_other);
    world.step();
    send(PointerPhase::Move, {100, 100});  // over a button now
    world.step();
    EXPECT_TRUE(world.input().pointer_held());
    send(PointerPhase::Up, {100, 100});
    world.step();
    // Both moves are told to "suspect", though one is over another box and one over a button.
    // "witness" hears nothing, because no new target is chosen until the next press.
    EXPECT_EQ(scene, (Names{"suspect:down", "suspect:drag", "suspect:drag", "suspect:up"}));
    EXPECT_EQ(clicks, Names{}) << "a release over a button that was not pressed does nothing";

    // A press that hit nothing drags nothing, even across a collider.
    scene.clear();
    // Empty space: no box and no button lies under this point, so the press has no owner for the
    // move and release that follow.
    send(PointerPhase::Down, {1000, 100});
    send(PointerPhase::Move, kMiddle);
    send(PointerPhase::Up, kMiddle);
    world.step();
    EXPECT_EQ(scene, Names{});
}

TEST_F(UiWorld, HandlersMayChangeTheObjectTheyAreTold) {
    camera();
    PointerLog* first = box("target");
    GameObject& target = first->object();
    // Several components on one object each get the notice, in the order they were added. The
    // disabled one gets none.
    target.add<PointerLog>(&scene, "second");
    auto* disabled = target.add<PointerLog>(&scene, "disabled");
    disabled->set_enabled(false);

    // A component added by a handler hears only the notices after that one.
    first->on_down = [&] {
        target.add<PointerLog>(&scene, "added");
        first->on_down = nullptr;
    };
    tap(kMiddle);
    // "added" joins while the press is being handed out and is skipped for it, so the round covers
    // only the components that were there when it began. It hears the release like the others.
    EXPECT_EQ(scene, (Names{"target:down", "second:down", "target:up", "second:up", "added:up"}));

    // Destroying the object in the press: nobody else hears of it, now or later.
    scene.clear();
    // The object goes while its components are still being told. "second" and "added" have not had
    // their turn and must be skipped, and the move and release in the same frame find no target.
    first->on_down = [&] { world.destroy(&target); };
    send(PointerPhase::Down, kMiddle);
    send(PointerPhase::Move, {600, 960});
    send(PointerPhase::Up, kMiddle);
    world.step();
    EXPECT_EQ(scene, Names{"target:down"});
    EXPECT_EQ(world.find("target"), nullptr);
}

TEST_F(UiWorld, DeactivatingInThePressSilencesTheRest) {
    camera();
    PointerLog* first = box("target");
    first->object().add<PointerLog>(&scene, "second");
    // Same rule without destruction: "second" is skipped in the current round, and the drag and
    // release are dropped although the object still exists.
    first->on_down = [&] { first->object().set_active(false); };
    send(PointerPhase::Down, kMiddle);
    send(PointerPhase::Move, {600, 960});
    send(PointerPhase::Up, kMiddle);
    world.step();
    EXPECT_EQ(scene, Names{"target:down"});
}

TEST_F(UiWorld, NoCameraNoScenePointer) {
    box("door");
    tap(kMiddle);
    Camera* cam = camera();
    // A disabled camera counts as none, so the first two taps both leave the scene list empty.
    cam->set_enabled(false);
    tap(kMiddle);
    EXPECT_EQ(scene, Names{});
    cam->set_enabled(true);
    tap(kMiddle);
    EXPECT_EQ(scene, (Names{"door:down", "door:up"}));
}

TEST_F(UiWorld, LayerMaskChoosesWhatThePointerCanPress) {
    camera();
    // Both boxes lie on the same line from the camera, so without a mask the nearer one always
    // shields this one.
    box("far", 0, 0, 20);
    box("glass", 0, 8, 10);  // nearer, on its own layer
    engine::PointerRouter router(world);
    world.step();  // settle the colliders

    auto press_release = [&] {
        // Events go straight to this router and not through world.input(), so its own layer mask
        // applies and no step is needed between press and release.
        router.deliver({PointerPhase::Down, kMiddle});
        router.deliver({PointerPhase::Up, kMiddle});
    };
    press_release();
    EXPECT_EQ(scene, (Names{"glass:down", "glass:up"}));
    scene.clear();
    // Clears just the bit of layer 8. The ray then ignores "glass" instead of being stopped by it,
    // and reaches "far" on layer 0.
    router.pointer_layer_mask = engine::kAllLayers & ~engine::layer_bit(8);
    EXPECT_EQ(router.scene_object_at(kMiddle), world.find("far"));
    press_release();
    EXPECT_EQ(scene, (Names{"far:down", "far:up"}));
}

TEST_F(UiWorld, TapPointOfAColliderIsItsProjectedCentre) {
    camera();
    PointerLog* right = box("right", 2);
    right->object().get<BoxCollider>()->center = {0, 1, 0};  // the box's middle is one unit up
    const auto p = engine::tap_point(right->object());
    ASSERT_TRUE(p.has_value());
    // Depth 10 with a 60 degree field: 1920 / (2 tan 30 * 10) pixels per unit.
    const float px = 1920.0f / (2 * std::tan(30 * engine::kDegToRad) * 10);
    // One unit is about 166.3 pixels, so the point lies near (872.6, 793.7). Up in the world means
    // a smaller y on the screen, hence the minus below.
    EXPECT_NEAR(p->x, 540 + 2 * px, 0.5f);
    EXPECT_NEAR(p->y, 960 - 1 * px, 0.5f);
    tap(*p);
    EXPECT_EQ(scene, (Names{"right:down", "right:up"}));

    // Depth -10 is behind the camera, where no screen point can stand for the object.
    PointerLog* behind = box("behind", 0, 0, -10);
    EXPECT_FALSE(engine::tap_point(behind->object()).has_value());
}

// The list walks canvases by sort order and each canvas depth first, parents before children.
// "top" is created first but has the higher order, so it comes last. The inactive object and the
// one outside a canvas are left out.
TEST(CanvasDrawOrder, ListsShownObjectsBottomToTop) {
    World world;
    GameObject* top = world.create("top");
    top->add<Canvas>()->set_sort_order(3);
    world.create("t1", top);
    GameObject* bottom = world.create("bottom");
    bottom->add<Canvas>();
    GameObject* b1 = world.create("b1", bottom);
    world.create("b1a", b1);
    world.create("hidden", bottom)->set_active(false);
    world.create("b2", bottom);
    world.create("scene_only");

    Names names;
    for (const auto& node : engine::canvas_draw_order(world)) names.push_back(node.object->name());
    EXPECT_EQ(names, (Names{"bottom", "b1", "b1a", "b2", "top", "t1"}));
}

}  // namespace
