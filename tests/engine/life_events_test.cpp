/*
 * Checks when components wake, start, update and are destroyed, and how that follows from the
 * activity of their objects. Most tests build a small World, change it, step it, and compare the
 * events noted by Recorder components with an exact list. Others count updates or hold a Ref,
 * which reads as empty once its object is gone. Copying, child lookup and reparenting are covered
 * as well, and the last test compares activity under random changes with a plain recomputation.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "engine/world.hpp"
#include "event_recorder.hpp"

using engine::GameObject;
using engine::World;
using test::EventList;
using test::Recorder;
using Events = std::vector<std::string>;

TEST(LifeEvents, SceneBuildWakesInCreationOrderWithEarlierSlotFirst) {
    EventList ev;  // outlives the world, which reports to it when torn down
    World world;
    world.register_scene("s", [&](World& w) {
        w.create("a")->add<Recorder>(&ev, "a");
        w.create("b")->add<Recorder>(&ev, "b");
        // Created last but ordered at -100, it still has to wake first, which is only possible if
        // waking waits until the whole scene is built.
        w.create("early")->add<Recorder>(&ev, "early", -100);
        GameObject* off = w.create("off");
        off->add<Recorder>(&ev, "off");
        // Hidden before the build ends, so its component must get neither awake nor enable, and no
        // start in the step that follows.
        off->set_active(false);
    });
    world.load_scene_now("s");
    EXPECT_EQ(ev.events, (Events{"early:awake", "early:enable", "a:awake", "a:enable", "b:awake", "b:enable"}));
    ev.clear();
    world.step();
    EXPECT_EQ(ev.events, (Events{"early:start", "a:start", "b:start"}));
}

TEST(LifeEvents, ActivationTogglesEnableAndDisableAndAwakeOnlyOnce) {
    EventList ev;  // outlives the world, which reports to it when torn down
    World world;
    GameObject* parent = world.create("parent");
    GameObject* child = world.create("child", parent);
    parent->set_active(false);
    auto* rec = child->add<Recorder>(&ev, "c");
    EXPECT_TRUE(ev.events.empty()) << "a component under an inactive parent must not wake";
    parent->set_active(true);
    // Start is delivered by a step, once. The hide and show after it therefore add only a disable
    // and an enable.
    world.step();
    parent->set_active(false);
    parent->set_active(true);
    EXPECT_EQ(ev.events, (Events{"c:awake", "c:enable", "c:start", "c:disable", "c:enable"}));
    EXPECT_TRUE(child->active_in_hierarchy());
    // Gives the last event of this test. Disabling the component while its object is inactive adds
    // nothing, and neither does showing the object again, so this disable must still be at the end
    // of the list.
    child->set_active(false);
    EXPECT_TRUE(child->active_self() == false && !child->active_in_hierarchy());
    rec->set_enabled(false);
    child->set_active(true);
    EXPECT_EQ(ev.events.back(), "c:disable") << "a disabled component gets no enable on activation";
}

TEST(LifeEvents, DisabledComponentDoesNotUpdateOrStartUntilEnabled) {
    EventList ev;  // outlives the world, which reports to it when torn down
    World world;
    auto* rec = world.create("o")->add<Recorder>(&ev, "r");
    // Outside a scene build the component woke as soon as it was added, so awake and enable are
    // already noted when this disables it. Its start stays owed through the three frames below.
    rec->set_enabled(false);
    world.step_frames(3);
    EXPECT_EQ(rec->updates, 0);
    EXPECT_EQ(ev.events, (Events{"r:awake", "r:enable", "r:disable"}));
    rec->set_enabled(true);
    // The first of these frames delivers both the owed start and an update, hence two updates for
    // two frames.
    world.step_frames(2);
    EXPECT_EQ(rec->updates, 2);
    EXPECT_EQ(ev.events.back(), "r:start");
}

TEST(LifeEvents, ComponentAddedDuringUpdateActsFromTheNextFrame) {
    // Creates its recorder in the first update only; the pointer is both the guard against a
    // second one and the test's way to reach it.
    struct Spawner : engine::Component {
        EventList* ev;
        explicit Spawner(EventList* e) : ev(e) {}
        Recorder* spawned = nullptr;
        void update() override {
            if (!spawned) spawned = world().create("late")->add<Recorder>(ev, "late");
        }
    };
    EventList ev;  // outlives the world, which reports to it when torn down
    World world;
    auto* spawner = world.create("s")->add<Spawner>(&ev);
    world.step();  // spawner starts and, in its first update, creates the recorder
    ASSERT_NE(spawner->spawned, nullptr);
    EXPECT_EQ(spawner->spawned->updates, 0);
    EXPECT_EQ(ev.events, (Events{"late:awake", "late:enable"}));
    // The newcomer gets its start and first update together in this step.
    world.step();
    EXPECT_EQ(spawner->spawned->updates, 1);
}

TEST(LifeEvents, DestroyRunsAtEndOfFrameChildrenIncluded) {
    EventList ev;  // outlives the world, which reports to it when torn down
    World world;
    GameObject* a = world.create("a");
    GameObject* b = world.create("b", a);
    a->add<Recorder>(&ev, "a");
    b->add<Recorder>(&ev, "b");
    // The raw pointers must not be used once the objects are gone, so the test asks these instead.
    engine::Ref<GameObject> ra(a), rb(b);
    world.step();
    ev.clear();
    world.destroy(a);
    EXPECT_TRUE(ra) << "destroy takes effect at the end of the frame";
    // The child is marked along with its parent at once, though both stay alive until the step.
    EXPECT_TRUE(b->destroy_pending());
    world.step();
    EXPECT_FALSE(ra);
    EXPECT_FALSE(rb);
    // Both disables come before either destroy, parent first in each pass.
    EXPECT_EQ(ev.events, (Events{"a:disable", "b:disable", "a:destroy", "b:destroy"}));
    EXPECT_EQ(world.find("b"), nullptr);
}

TEST(LifeEvents, DestroyAfterDelayHappensOnTheDueFrame) {
    World world;
    engine::Ref<GameObject> o(world.create("fx"));
    world.destroy(o.get(), 2.0);
    // A step is 1/60 s, so 119 of them reach about 1.983 s, one frame short of the delay.
    world.step_frames(119);
    EXPECT_TRUE(o);
    world.step();  // clock reaches 2.0 s
    EXPECT_FALSE(o);
}

namespace {
// The first to wake takes the static slot, and later ones leave it alone as long as it still
// refers to a living component.
struct Manager : engine::Component {
    static inline engine::Ref<Manager> instance;
    void awake() override {
        if (!instance) instance = this;
    }
};
}  // namespace

TEST(LifeEvents, WeakRegistrationReadsAbsentAfterDestroy) {
    World world;
    Manager* first = world.create("m1")->add<Manager>();
    world.create("m2")->add<Manager>();
    EXPECT_EQ(Manager::instance.get(), first) << "a live registration is not replaced";
    // Destroys the whole object, and the component with it; the registration is not cleared by
    // hand.
    world.destroy(&first->object());
    world.step();
    EXPECT_FALSE(Manager::instance);
    Manager* third = world.create("m3")->add<Manager>();
    EXPECT_EQ(Manager::instance.get(), third) << "a stale registration counts as absent";
    // The static outlives this test's world, so it is emptied here instead of carrying over.
    Manager::instance.reset();
}

TEST(LifeEvents, InstantiateCopiesHierarchyAndComponentsAndWakesCopies) {
    struct Counter : engine::Component {
        int value = 0;
        // After copying, this still points at the source's component until the copy's own awake
        // overwrites it.
        const Counter* woke = nullptr;  // copied along, so it shows whose awake ran last
        void awake() override { woke = this; }
    };
    World world;
    GameObject* original = world.create("row");
    original->transform().position = {1, 2, 3};
    // Set before the copy is made, so finding 7 in the copy shows that component state is carried
    // over, not just the type.
    original->add<Counter>()->value = 7;
    world.create("label", original)->set_active(false);
    world.create("marks", original);

    GameObject* holder = world.create("holder");
    GameObject* copy = world.instantiate(*original, holder);
    ASSERT_NE(copy, original);
    EXPECT_EQ(copy->parent(), holder);
    EXPECT_EQ(copy->name(), "row");
    EXPECT_EQ(copy->transform().position, (engine::Vec3{1, 2, 3}));
    ASSERT_EQ(copy->child_count(), 2u);
    EXPECT_EQ(copy->child(0)->name(), "label");
    // The copy keeps the child's own hidden flag.
    EXPECT_FALSE(copy->child(0)->active_self());
    EXPECT_EQ(copy->find_child("marks"), copy->child(1));
    auto* counter = copy->get<Counter>();
    ASSERT_NE(counter, nullptr);
    EXPECT_NE(counter, original->get<Counter>());
    EXPECT_EQ(counter->value, 7);
    EXPECT_EQ(counter->woke, counter) << "the copy wakes on its own";
}

TEST(LifeEvents, InstantiateIntoTheOriginalsOwnSubtreeCopiesItAsItWas) {
    struct Counter : engine::Component {
        const Counter* woke = nullptr;  // copied along, so it shows whose awake ran last
        void awake() override { woke = this; }
    };
    // The copy is placed under the root, its child and its grandchild in turn, so it lands at each
    // depth of the tree being copied.
    for (const char* into : {"row", "marks", "tick"}) {
        World world;
        GameObject* original = world.create("row");
        original->add<Counter>();
        world.create("label", original)->set_active(false);
        GameObject* marks = world.create("marks", original);
        world.create("tick", marks)->transform().position = {0, 4, 0};
        GameObject* tick = marks->find_child("tick");
        GameObject* parent = std::string(into) == "row" ? original : std::string(into) == "marks" ? marks : tick;
        ASSERT_NE(parent, nullptr) << into;

        // The new object becomes part of the tree it is copied from. Copying children while
        // walking that grown tree could take in the copy itself.
        GameObject* copy = world.instantiate(*original, parent);
        ASSERT_NE(copy, nullptr) << into;
        EXPECT_EQ(copy->parent(), parent) << into;
        ASSERT_EQ(copy->child_count(), 2u) << into;
        EXPECT_FALSE(copy->child(0)->active_self()) << into;
        // With "marks" as the parent, the source's marks now holds tick and the copy, but the
        // copied marks must hold tick alone.
        ASSERT_EQ(copy->child(1)->child_count(), 1u) << into << ": the copy holds no copy of itself";
        EXPECT_EQ(copy->child(1)->child(0)->transform().position, (engine::Vec3{0, 4, 0})) << into;
        EXPECT_EQ(copy->get<Counter>()->woke, copy->get<Counter>()) << into << ": the copy wakes on its own";
        int objects = 0;
        world.for_each_object([&](GameObject&) { ++objects; });
        // The four are row, label, marks and tick. The hidden label is counted too, and so would
        // be a stray nested copy under tick, which the checks above do not look for.
        EXPECT_EQ(objects, 8) << into << ": the original's four and the copy's four";
    }
}

TEST(LifeEvents, ChildrenByPositionAndName) {
    World world;
    GameObject* p = world.create("p");
    world.create("x", p);
    world.create("Scanner", p);
    EXPECT_EQ(p->child(1)->name(), "Scanner");
    // An index past the last child gives null, not an error.
    EXPECT_EQ(p->child(2), nullptr);
    EXPECT_EQ(p->find_child("Scanner"), p->child(1));
    EXPECT_EQ(p->find_child("scanner"), nullptr) << "names match exactly";
    EXPECT_EQ(p->child(1)->sibling_index(), 1u);
    EXPECT_EQ(p->child(1)->path(), "p/Scanner");
}

namespace {
// Never overrides update: the world may stop visiting it.
struct Quiet : engine::Component {};
// Counts its updates and late updates.
struct Counting : engine::Component {
    int updates = 0, late = 0;
    void update() override { ++updates; }
    void late_update() override { ++late; }
};
}  // namespace

TEST(LifeEvents, UpdatingComponentsKeepTheirUpdatesWhenQuietOnesAreDropped) {
    World world;
    GameObject* shelf = world.create("shelf");
    // Placed ahead of the counting components, so dropping these from the visits must not disturb
    // the ones that come after them.
    for (int i = 0; i < 3; ++i) world.create("quiet", shelf)->add<Quiet>();
    auto* before = world.create("before")->add<Counting>();
    GameObject* hidden = world.create("hidden");
    auto* later_shown = hidden->add<Counting>();
    // Hidden before the first step, so the world has had no chance to see this component update
    // when the quiet ones are dropped.
    hidden->set_active(false);
    world.step_frames(3);
    EXPECT_EQ(before->updates, 3);
    EXPECT_EQ(before->late, 3);
    EXPECT_EQ(later_shown->updates, 0);

    // Shown after the quiet type was learned, and a new object of each kind.
    hidden->set_active(true);
    world.create("new quiet")->add<Quiet>();
    auto* added = world.create("added")->add<Counting>();
    world.step_frames(2);
    // Three updates from before and two from now; the object shown late and the new one have only
    // the last two.
    EXPECT_EQ(before->updates, 5);
    EXPECT_EQ(later_shown->updates, 2);
    EXPECT_EQ(later_shown->late, 2);
    EXPECT_EQ(added->updates, 2);
    EXPECT_EQ(added->late, 2);
}

namespace {
// Knows from its own enable and disable events whether it is live.
class LiveFlag : public engine::Component {
public:
    // Changed by the events alone, so a missed enable or disable leaves it wrong and the random
    // test below can see it.
    bool live = false;

protected:
    void on_enable() override { live = true; }
    void on_disable() override { live = false; }
};

// Works out activity from nothing but the own flags on the way up to the root, as an independent
// check on active_in_hierarchy. One hidden ancestor is enough to make it false.
bool fresh_active(const GameObject& o) {
    for (const GameObject* p = &o; p; p = p->parent())
        if (!p->active_self()) return false;
    return true;
}
}  // namespace

// Showing or hiding an object reaches what is under it except below objects
// hidden themselves. After any run of changes each object's activity is what
// its ancestors' own flags give, and each component has heard it.
TEST(LifeEvents, ActivityAfterRandomChangesIsWhatTheOwnFlagsGive) {
    for (unsigned seed = 1; seed <= 60; ++seed) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        // Seeded with the loop's number, so a failing seed gives the same run of changes again.
        std::mt19937 random(seed);
        auto pick = [&](size_t n) { return static_cast<size_t>(random() % n); };
        World world;
        std::vector<GameObject*> all;
        for (int i = 0; i < 30; ++i) {
            // The first object has to be a root; later ones are roots one time in four and
            // otherwise go under an object already made, so there are no cycles.
            GameObject* parent = all.empty() || pick(4) == 0 ? nullptr : all[pick(all.size())];
            GameObject* o = world.create("o" + std::to_string(i), parent);
            o->add<LiveFlag>();
            // Comes after the component is added, so one that was live has to hear a disable here.
            if (pick(3) == 0) o->set_active(false);
            all.push_back(o);
        }
        for (int step = 0; step < 150; ++step) {
            GameObject* o = all[pick(all.size())];
            // Two of the four outcomes toggle the object, so showing and hiding happens about as
            // often as moving and component switching together.
            switch (pick(4)) {
                case 0:
                case 1:
                    o->set_active(!o->active_self());
                    break;
                case 2: {
                    GameObject* to = pick(3) == 0 ? nullptr : all[pick(all.size())];
                    // Moving an object under itself or its own descendant would close a loop in
                    // the tree, so it becomes a root instead.
                    if (to && (to == o || to->is_descendant_of(o))) to = nullptr;
                    // A move can change activity without touching a flag: a shown object put under
                    // a hidden one must go inactive, with everything below it.
                    o->set_parent(to, engine::KeepWorld::No);
                    break;
                }
                default: {
                    auto* flag = o->get<LiveFlag>();
                    flag->set_enabled(!flag->enabled());
                    break;
                }
            }
            // Checks all 30 objects after each change, not just the one picked, since a change can
            // reach a whole subtree and must leave the rest alone.
            for (GameObject* each : all) {
                ASSERT_EQ(each->active_in_hierarchy(), fresh_active(*each)) << each->name() << " step " << step;
                auto* flag = each->get<LiveFlag>();
                // A component is live only if it is enabled itself and its object is active;
                // either one alone is not enough.
                ASSERT_EQ(flag->live, flag->enabled() && fresh_active(*each)) << each->name() << " step " << step;
            }
        }
    }
}
