/*
 * The tests build small worlds in memory, call UI components directly and check the rectangles,
 * handler calls and values that come out. Layout tests hang rects under a canvas and read the last
 * one's screen rect. Button tests change the handler list, or destroy the button, from inside a
 * click. Slider and toggle tests record change notices as well as final state, because the order
 * and number of notices are part of what callers rely on. Most effects are checked straight after
 * the call; a destroyed object is gone only once the world has stepped.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/ui.hpp"
#include "engine/world.hpp"

using engine::Button;
using engine::Canvas;
using engine::GameObject;
using engine::Rect;
using engine::Slider;
using engine::Toggle;
using engine::ToggleGroup;
using engine::UiRect;
using engine::Vec2;
using engine::World;

namespace {

// Turns a rect into failure text, with the fields in the same order as the initialisers in the
// case table, so the two can be compared by eye.
std::string show(const Rect& r) {
    return "(" + std::to_string(r.x) + ", " + std::to_string(r.y) + ", " + std::to_string(r.width) + ", " +
           std::to_string(r.height) + ")";
}

// A canvas with a chain of nested rects; the last one's screen rect is checked.
struct LayoutCase {
    // Becomes the last part of the generated test name, so it must be unique in the suite and use
    // only letters, digits and underscores.
    const char* name;
    // Outermost rect first; each entry is laid out inside the one before it. It must hold at least
    // one entry.
    std::vector<UiRect> chain;
    // In canvas pixels, not relative to the parent. y grows towards anchor 1, the bottom edge.
    Rect expected;
};

class Layout : public testing::TestWithParam<LayoutCase> {};

// Builds the chain as real parented objects, so the result covers the walk up through the parents
// as well as the arithmetic of a single rect.
TEST_P(Layout, NestedAnchorsAndOffsetsPlaceTheRect) {
    World world;
    GameObject* parent = world.create("canvas");
    parent->add<Canvas>();
    UiRect* last = nullptr;
    // `parent` starts as the canvas and moves down one level on each pass, so the first rect is
    // measured against the full 1080 x 1920 area.
    for (const UiRect& r : GetParam().chain) {
        parent = world.create("e", parent);
        last = parent->add<UiRect>(r);
    }
    // An empty chain would leave `last` null; ASSERT ends the test here, before the pointer is
    // used.
    ASSERT_NE(last, nullptr);
    const Rect got = last->screen_rect();
    const Rect& want = GetParam().expected;
    // Compared with a tolerance because anchors are float fractions and the sums may not come out
    // exact.
    EXPECT_TRUE(engine::near(got.x, want.x) && engine::near(got.y, want.y) &&
                engine::near(got.width, want.width) && engine::near(got.height, want.height))
        << "got " << show(got) << ", want " << show(want);
}

// On the 1080 x 1920 canvas a centred 200 x 80 rect starts at (1080 - 200) / 2 = 440 and (1920 -
// 80) / 2 = 920. In stretch_quarter the parent spans x 100 to 500: the left edge is 100 + 0.25 *
// 400 + 5 = 205 and the right edge 100 + 0.75 * 400 - 5 = 395, giving width 190. In bottom_centred
// the rect's own bottom centre sits on the canvas's bottom centre: x = 540 - 150 = 390, y = 1920 -
// 120 - 40 = 1760.
INSTANTIATE_TEST_SUITE_P(
    UiRect, Layout,
    testing::Values(
        LayoutCase{"full", {UiRect::full()}, {0, 0, 1080, 1920}},
        LayoutCase{"centred", {UiRect::centered(200, 80)}, {440, 920, 200, 80}},
        LayoutCase{"at", {UiRect::at(10, 20, 300, 40)}, {10, 20, 300, 40}},
        LayoutCase{"inset_then_centred",
                   {UiRect::inset(40, 100, 40, 100), UiRect::centered(200, 80)},
                   {440, 920, 200, 80}},
        LayoutCase{"inset_then_at",
                   {UiRect::inset(40, 100, 60, 100), UiRect::at(10, 20, 50, 50)},
                   {50, 120, 50, 50}},
        LayoutCase{"three_levels",
                   {UiRect::inset(40, 100, 40, 100), UiRect::centered(200, 80), UiRect::at(10, 20, 50, 30)},
                   {450, 940, 50, 30}},
        // Anchors are fractions of the parent, offsets pixels on top of them.
        LayoutCase{"stretch_quarter",
                   {UiRect::at(100, 200, 400, 800), UiRect({0.25f, 0.5f}, {0.75f, 1}, {5, 0}, {-5, -10})},
                   {205, 600, 190, 390}},
        LayoutCase{"bottom_centred",
                   {UiRect::anchored({0.5f, 1}, {0.5f, 1}, {300, 120}, {0, -40})},
                   {390, 1760, 300, 120}},
        LayoutCase{"right_edge_in_panel",
                   {UiRect::at(0, 0, 500, 500), UiRect::anchored({1, 0}, {1, 0}, {100, 50}, {-10, 10})},
                   {390, 10, 100, 50}}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

// The item must be measured against the panel, two levels up, because the group between them has
// no rect. The panel spans 100 to 500 on both axes, so its centre is 300 and a 100-pixel item
// starts at 250.
TEST(UiRect, ObjectWithoutRectPassesItsParentsRectThrough) {
    World world;
    GameObject* canvas = world.create("canvas");
    canvas->add<Canvas>();
    GameObject* panel = world.create("panel", canvas);
    panel->add<UiRect>(UiRect::at(100, 100, 400, 400));
    GameObject* group = world.create("group", panel);  // plain grouping object, no layout of its own
    GameObject* item = world.create("item", group);
    auto* r = item->add<UiRect>(UiRect::centered(100, 100));
    EXPECT_EQ(r->screen_rect(), (Rect{250, 250, 100, 100}));
    // Asked about itself, the group reports no rect rather than borrowing the panel's; only its
    // descendants see through it. The canvas object does have a rect although it carries no
    // UiRect.
    EXPECT_FALSE(engine::screen_rect_of(*group).has_value());
    EXPECT_EQ(engine::screen_rect_of(*canvas), engine::reference_canvas_rect());

    // Moving the panel moves everything laid out inside it.
    panel->get<UiRect>()->set_layout(UiRect::at(0, 0, 400, 400));
    // The same pointer gives the new place without a world step in between: the panel's centre is
    // now 200, so the item starts at 150.
    EXPECT_EQ(r->screen_rect(), (Rect{150, 150, 100, 100}));
}

// The left and top edges belong to a rect, the right and bottom edges do not. A tap at x = 100
// therefore hits `right` alone, never both neighbours. With width -5 the rect would run from 10
// back to 5; x = 8 lies between those ends but still counts as outside, so the ends are not
// swapped.
TEST(UiRect, ContainsIsHalfOpenSoNeighboursNeverShareAPoint) {
    Rect left{0, 0, 100, 100};
    Rect right{100, 0, 100, 100};
    EXPECT_TRUE(left.contains({0, 0}));
    EXPECT_FALSE(left.contains({100, 50}));
    EXPECT_TRUE(right.contains({100, 50}));
    EXPECT_FALSE(left.contains({50, 100}));
    EXPECT_FALSE((Rect{10, 10, -5, 20}).contains({8, 15})) << "an inverted rect holds nothing";
}

// --- Button ------------------------------------------------------------------

struct ButtonFixture : testing::Test {
    // A new fixture object is made for each test, so handlers and counts never carry over. The
    // world has to be declared before the button that is created in it.
    World world;
    Button* button = world.create("b")->add<Button>();
    int calls = 0;
};

// Three handlers are added in total, but the first two are removed before the click, so one call
// proves that none of them lingered.
TEST_F(ButtonFixture, RemoveAllThenAddLeavesExactlyOneHandler) {
    button->add_listener([&] { ++calls; });
    button->add_listener([&] { ++calls; });
    button->remove_all_listeners();
    button->add_listener([&] { ++calls; });
    EXPECT_EQ(button->listener_count(), 1u);
    EXPECT_TRUE(button->click());
    EXPECT_EQ(calls, 1);
}

// A click runs the handlers that were registered when it began. Removals and additions made by a
// handler take effect from the next click, so changing the list in the middle of a click neither
// skips "second" nor runs the new ones early.
TEST_F(ButtonFixture, HandlerThatRemovesAllStillLetsTheRestOfThisClickRun) {
    std::vector<std::string> ran;
    button->add_listener([&] {
        ran.push_back("first");
        button->remove_all_listeners();
        button->add_listener([&] { ran.push_back("added1"); });
        button->add_listener([&] { ran.push_back("added2"); });
    });
    button->add_listener([&] { ran.push_back("second"); });
    button->click();
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "second"}));
    // Both new handlers are already registered at this point, although neither has run.
    EXPECT_EQ(button->listener_count(), 2u);
    ran.clear();
    button->click();
    EXPECT_EQ(ran, (std::vector<std::string>{"added1", "added2"}));
}

// Destroying the object only marks it until the world steps, so the button stays usable for the
// rest of the click and the second handler still runs.
TEST_F(ButtonFixture, HandlerMayDestroyItsOwnButton) {
    button->add_listener([&] { world.destroy(&button->object()); });
    button->add_listener([&] { ++calls; });
    button->click();
    EXPECT_EQ(calls, 1);
    world.step();
    // Looked up by name because `button` must not be used once the step has removed its object.
    EXPECT_EQ(world.find("b"), nullptr);
}

// Each condition is switched off on its own while the other two hold, so each one is shown to
// block the click by itself. The return value says whether the click was accepted, and the final
// count of 1 shows that the three refused clicks ran no handler.
TEST_F(ButtonFixture, ClickDoesNothingUnlessActiveEnabledAndInteractable) {
    button->add_listener([&] { ++calls; });
    button->interactable = false;
    EXPECT_FALSE(button->click());
    button->interactable = true;
    button->set_enabled(false);
    EXPECT_FALSE(button->click());
    button->set_enabled(true);
    button->object().set_active(false);
    EXPECT_FALSE(button->click());
    button->object().set_active(true);
    EXPECT_TRUE(button->click());
    EXPECT_EQ(calls, 1);
}

// Instantiating carries over plain settings such as `interactable`, while the copy starts with no
// handlers and the original keeps its own.
TEST_F(ButtonFixture, CopyKeepsSettingsButNotRunTimeHandlers) {
    button->add_listener([&] { ++calls; });
    button->interactable = false;
    GameObject* copy = world.instantiate(button->object());
    auto* b2 = copy->get<Button>();
    ASSERT_NE(b2, nullptr);
    EXPECT_FALSE(b2->interactable);
    EXPECT_EQ(b2->listener_count(), 0u) << "handlers capture the original's owners";
    EXPECT_EQ(button->listener_count(), 1u);
}

// --- Slider ------------------------------------------------------------------

struct SliderCase {
    const char* name;
    // May be given in reverse order or be equal; the slider still has to produce a bounded value.
    float min, max;
    bool whole;
    // The value asked for, before rounding and clamping.
    float set;
    float expected;
};

class SliderClamp : public testing::TestWithParam<SliderCase> {};

// The value is set last, so whatever the slider held while its ends were being changed has no
// effect on the result.
TEST_P(SliderClamp, ValueIsKeptInRange) {
    const SliderCase& c = GetParam();
    World world;
    auto* s = world.create("s")->add<Slider>();
    s->set_min_value(c.min);
    s->set_max_value(c.max);
    s->set_whole_numbers(c.whole);
    s->set_value(c.set);
    EXPECT_FLOAT_EQ(s->value(), c.expected);
}

// Rounding comes first and clamping second. 10.6 rounds to 11 and is cut to 10; 0.2 rounds to 0
// and is raised to 0.5, so the result may be fractional even in whole-number mode. Ends 10 and 0
// are read as 0 to 10, which brings 12 down to 10, and an empty range leaves 4 as the one possible
// value.
INSTANTIATE_TEST_SUITE_P(Slider, SliderClamp,
                         testing::Values(SliderCase{"inside", 0, 10, false, 3.5f, 3.5f},
                                         SliderCase{"below_min", 2, 10, false, -4, 2},
                                         SliderCase{"above_max", 2, 10, false, 11, 10},
                                         SliderCase{"at_max", 2, 10, false, 10, 10},
                                         SliderCase{"negative_range", -5, -1, false, 0, -1},
                                         SliderCase{"whole_rounds_down", 0, 10, true, 3.4f, 3},
                                         SliderCase{"whole_rounds_up", 0, 10, true, 3.6f, 4},
                                         SliderCase{"whole_then_clamped", 0, 10, true, 10.6f, 10},
                                         // A fractional end still bounds the value; range beats rounding.
                                         SliderCase{"whole_fractional_min", 0.5f, 10, true, 0.2f, 0.5f},
                                         SliderCase{"reversed_ends", 10, 0, false, 12, 10},
                                         SliderCase{"empty_range", 4, 4, false, 9, 4}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

// Follows one slider through a series of setting changes. A notice is expected only when the
// stored value really changes, whichever setter caused it.
TEST(Slider, ChangingTheRangeOrWholeNumbersReclampsAndNotifies) {
    World world;
    // The arguments are minimum, maximum and starting value.
    auto* s = world.create("s")->add<Slider>(0.0f, 10.0f, 7.3f);
    std::vector<float> seen;
    s->on_value_changed.add([&](float v) { seen.push_back(v); });
    s->set_max_value(20);  // 7.3 still fits: no change, no notice
    s->set_max_value(5);
    EXPECT_FLOAT_EQ(s->value(), 5);
    s->set_min_value(6);  // range 6..5 reads as 5..6
    EXPECT_FLOAT_EQ(s->value(), 5);
    s->set_min_value(0);
    s->set_value(2.6f);
    s->set_whole_numbers(true);
    EXPECT_FLOAT_EQ(s->value(), 3);
    s->set_value(3.2f);   // rounds to the same whole number: no notice
    // The value 3 is now below the lower end and rises to 5. The next call makes the range 8..12,
    // which lifts it again to 8.
    s->set_min_value(8);  // 8..5 reads as 5..8
    s->set_max_value(12);
    EXPECT_FLOAT_EQ(s->value(), 8);
    // One entry per real change: the maximum cut to 5, the direct set to 2.6, rounding to 3, then
    // the two range moves to 5 and 8.
    EXPECT_EQ(seen, (std::vector<float>{5, 2.6f, 3, 5, 8}));
}

// The quiet setter still clamps, so 30 becomes 20, which is 1 when normalized. Setting 0.25 gives
// 10 + 0.25 * 10 = 12.5 and does notify, which accounts for the single notice.
TEST(Slider, WithoutNotifySetsQuietlyAndNormalizedMapsTheRange) {
    World world;
    auto* s = world.create("s")->add<Slider>(10.0f, 20.0f, 10.0f);
    int notices = 0;
    s->on_value_changed.add([&](float) { ++notices; });
    s->set_value_without_notify(30);
    EXPECT_FLOAT_EQ(s->value(), 20);
    EXPECT_FLOAT_EQ(s->normalized_value(), 1);
    s->set_normalized_value(0.25f);
    EXPECT_FLOAT_EQ(s->value(), 12.5f);
    EXPECT_EQ(notices, 1);
}

// --- Toggle ------------------------------------------------------------------

struct ToggleFixture : testing::Test {
    World world;
    ToggleGroup* group = world.create("group")->add<ToggleGroup>();
    std::vector<std::string> log;
    // Creates a toggle below the group's object and joins it to the group. The listener is added
    // last, so nothing that happens while joining reaches `log`.
    Toggle* make(const char* name, bool on = false) {
        auto* t = world.create(name, &group->object())->add<Toggle>(on);
        t->set_group(group);
        t->on_value_changed.add([this, t](bool v) { log.push_back(t->name() + (v ? ":on" : ":off")); });
        return t;
    }
    // Gives the states in the order the toggles are passed in, not in group order.
    std::vector<std::string> states(const std::vector<Toggle*>& ts) {
        std::vector<std::string> out;
        for (Toggle* t : ts) out.push_back(t->name() + (t->is_on() ? "=1" : "=0"));
        return out;
    }
};

// The toggle being replaced reports first, so a listener on "b" already sees the group with no
// other toggle on. "c" was off and stays off, so it sends no notice.
TEST_F(ToggleFixture, TurningOneOnTurnsTheOthersOffBeforeItsOwnNotice) {
    Toggle* a = make("a", true);
    Toggle* b = make("b");
    Toggle* c = make("c");
    b->set_is_on(true);
    EXPECT_EQ(states({a, b, c}), (std::vector<std::string>{"a=0", "b=1", "c=0"}));
    EXPECT_EQ(log, (std::vector<std::string>{"a:off", "b:on"}));
    EXPECT_EQ(group->active_toggles(), (std::vector<Toggle*>{b}));
}

// Runs the same steps under both settings in one fixture. When all-off is not allowed, switching
// off the last toggle is refused and "b" stays on; when it is allowed, the group ends up empty.
TEST_F(ToggleFixture, LastOnToggleStaysOnUnlessTheGroupAllowsAllOff) {
    for (bool allow : {false, true}) {
        SCOPED_TRACE(allow ? "allow_switch_off" : "one must stay on");
        group->allow_switch_off = allow;
        Toggle* a = make("a");
        Toggle* b = make("b");
        a->set_is_on(true);
        b->set_is_on(true);
        b->set_is_on(false);
        EXPECT_EQ(b->is_on(), !allow);
        EXPECT_EQ(group->any_toggles_on(), !allow);
        group->set_all_toggles_off(false);
        EXPECT_FALSE(group->any_toggles_on()) << "an explicit reset always clears the group";
        world.destroy(&a->object());
        world.destroy(&b->object());
        // Destruction completes in this step, so the old pair is gone before the next pass creates
        // another "a" and "b".
        world.step();
    }
}

TEST_F(ToggleFixture, JoiningWhileOnTakesOverTheGroupAndLeavingFrees) {
    Toggle* a = make("a", true);
    // Made without the helper because it has to be on before it joins the group.
    Toggle* b = world.create("b")->add<Toggle>(true);
    b->set_group(group);
    EXPECT_FALSE(a->is_on());
    // After leaving, "b" is no longer switched off by "a" coming on, and it can be switched off
    // freely itself.
    b->set_group(nullptr);
    a->set_is_on(true);
    EXPECT_TRUE(b->is_on()) << "a toggle outside the group is left alone";
    b->set_is_on(false);
    EXPECT_FALSE(b->is_on());
}

// With the group component disabled, turning "b" on leaves "a" on, and both can then be turned off
// without the last one being held on.
TEST_F(ToggleFixture, InactiveGroupDoesNotCouple) {
    Toggle* a = world.create("a")->add<Toggle>(true);
    Toggle* b = world.create("b")->add<Toggle>();
    a->set_group(group);
    b->set_group(group);
    group->set_enabled(false);
    b->set_is_on(true);
    EXPECT_TRUE(a->is_on());
    a->set_is_on(false);
    b->set_is_on(false);
    EXPECT_FALSE(group->any_toggles_on());
}

}  // namespace
