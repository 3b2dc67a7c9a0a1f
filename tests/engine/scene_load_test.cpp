/*
 * Checks what a World does when a scene is built or replaced. A builder registered under a name
 * makes the objects; load_scene_now() builds at once, while load_scene() waits for the end of the
 * next step(). Small components record what happens to them, so a test can compare the old scene's
 * teardown with the new scene's start.
 */
#include <gtest/gtest.h>

#include "engine/world.hpp"
#include "event_recorder.hpp"

using engine::GameObject;
using engine::World;
using test::EventList;
using test::Recorder;

namespace {
// Mirrors a manager that survives loads and removes the copy each reload brings.
struct Survivor : engine::Component {
    // Shared by every World in the process, so the test that fills it resets it at its end and
    // leaves an empty reference behind.
    static inline engine::Ref<Survivor> instance;
    static inline int copies_removed = 0;
    void awake() override {
        if (!instance) {
            instance = this;
            world().keep_across_loads(&object());
        } else if (instance.get() != this) {
            ++copies_removed;
            world().destroy(&object());
        }
    }
};
}  // namespace

TEST(SceneLoad, LoadHappensAtEndOfFrameAndKeepsSurvivors) {
    EventList ev;  // outlives the world, which reports to it when torn down
    World world;
    int builds = 0;
    world.register_scene("Game", [&](World& w) {
        ++builds;
        w.create("level")->add<Recorder>(&ev, "level" + std::to_string(builds));
        w.create("sound")->add<Survivor>();
    });
    ASSERT_TRUE(world.load_scene_now("Game"));
    world.step();
    Survivor* first = Survivor::instance.get();
    ASSERT_NE(first, nullptr);
    engine::Ref<GameObject> old_level(world.find("level"));

    ev.clear();
    EXPECT_TRUE(world.load_scene("Game"));
    EXPECT_TRUE(old_level) << "nothing changes before the end of the frame";
    world.step();
    EXPECT_FALSE(old_level);
    EXPECT_EQ(builds, 2);
    // The old level is torn down completely before the new one awakes. Its start is absent here
    // because it comes in the following step.
    EXPECT_EQ(ev.events, (std::vector<std::string>{"level1:disable", "level1:destroy", "level2:awake",
                                                   "level2:enable"}));
    world.step();
    EXPECT_EQ(Survivor::instance.get(), first);
    EXPECT_EQ(Survivor::copies_removed, 1);
    int sounds = 0;
    for (auto& r : world.roots()) sounds += r->name() == "sound";
    EXPECT_EQ(sounds, 1) << "the reloaded copy is gone, the first one stays";
    EXPECT_EQ(ev.events.back(), "level2:start");
    Survivor::instance.reset();
}

TEST(SceneLoad, UnknownSceneIsRefusedAndNothingChanges) {
    World world;
    world.create("keep");
    EXPECT_FALSE(world.load_scene("Nope"));
    world.step();
    EXPECT_NE(world.find("keep"), nullptr);
}

TEST(SceneLoad, DelayedCallsOfTheOldSceneDieWithIt) {
    struct Mgr : engine::Component {
        std::vector<int>* hits;
        int id;
        Mgr(std::vector<int>* h, int i) : hits(h), id(i) {}
        void start() override {
            // Due one second after start(), when the first manager is already gone, so a 1 in hits
            // would mean its call outlived it.
            invoke([this] { hits->push_back(id); }, 1.0);
        }
    };
    std::vector<int> hits;
    World world;
    int builds = 0;
    world.register_scene("s", [&](World& w) { w.create("m")->add<Mgr>(&hits, ++builds); });
    world.load_scene_now("s");
    world.step();  // the first manager starts and schedules its call
    world.load_scene("s");
    world.step_seconds(3.0);
    EXPECT_EQ(hits, (std::vector<int>{2})) << "only the second scene's manager is left to call";
}
