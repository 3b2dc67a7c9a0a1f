// The canvas draw order and the pointer targets are kept between changes of
// the hierarchy. After any random run of changes, the kept order and a tap's
// target must be what a fresh walk of the hierarchy gives.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "engine/ui/ui.hpp"
#include "engine/world.hpp"

namespace engine {
namespace {

// The order worked out from scratch, as the engine defines it.
void walk(GameObject& o, const Canvas* canvas, std::vector<CanvasNode>& out) {
    // Returning here drops the whole subtree, so active children of a hidden object, or of one
    // about to be destroyed, are not drawn either.
    if (!o.active_self() || o.destroy_pending()) return;
    if (const auto* own = o.get<Canvas>()) {
        // A disabled canvas hides everything below it; its elements do not fall back to a canvas
        // further up.
        if (!own->enabled()) return;
        canvas = own;
    }
    // A parent is recorded before its children and siblings in child order, so later entries lie
    // on top. Without a canvas above, an object is left out, but the walk goes on because a canvas
    // may follow deeper down.
    if (canvas) out.push_back({&o, canvas});
    for (size_t i = 0; i < o.child_count(); ++i) walk(*o.child(i), canvas, out);
}

std::vector<GameObject*> fresh_order(const World& world) {
    std::vector<CanvasNode> nodes;
    for (const auto& root : world.roots()) walk(*root, nullptr, nodes);
    // The sort must be stable: canvases with equal sort order keep the order of the walk, and the
    // random changes produce many such ties.
    std::stable_sort(nodes.begin(), nodes.end(), [](const CanvasNode& a, const CanvasNode& b) {
        return a.canvas->sort_order() < b.canvas->sort_order();
    });
    std::vector<GameObject*> out;
    for (const CanvasNode& n : nodes) out.push_back(n.object);
    return out;
}

GameObject* fresh_hit(const World& world, Vec2 point) {
    const std::vector<GameObject*> order = fresh_order(world);
    // Searched from the back, because the last one drawn is on top and takes the tap. Objects that
    // are no pointer target or have no screen rectangle let it through.
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        if (!is_pointer_target(**it)) continue;
        if (auto rect = screen_rect_of(**it); rect && rect->contains(point)) return *it;
    }
    return nullptr;
}

// Reduces the engine's kept list to its objects, so it can be compared directly with
// fresh_order().
std::vector<GameObject*> kept_order(const World& world) {
    std::vector<GameObject*> out;
    for (const CanvasNode& n : canvas_draw_order(world)) out.push_back(n.object);
    return out;
}

// Builds and alters an interface at random. The seed fixes the generator's sequence, so a failure
// can be run again by the seed in its message.
class RandomInterface {
public:
    explicit RandomInterface(unsigned seed) : random_(seed) {
        // Everything not kept across loads goes; the scene's own canvas comes.
        world.register_scene("menu", [this](World& w) {
            GameObject* menu = w.create("menu canvas" + std::to_string(made_++));
            // Sort orders run from -1 to 1, a small range that makes ties between canvases common.
            menu->add<Canvas>()->set_sort_order(pick(3) - 1);
            GameObject* button = w.create("menu button" + std::to_string(made_++), menu);
            button->add<UiRect>(UiRect::at(100, 100, 600, 400));
            button->add<Button>();
        });
    }

    World world;

    // One random change of the kinds that move the order or the targets.
    std::string change() {
        std::vector<GameObject*> all;
        // Gathered anew for each change, because earlier changes may have destroyed objects and a
        // stored pointer could dangle.
        world.for_each_object([&](GameObject& o) { all.push_back(&o); });
        // The empty check has to come first: with no objects the choice below would call pick(0),
        // a division by zero.
        if (all.empty() || pick(12) == 0) {
            GameObject* root = world.create("canvas" + std::to_string(made_++));
            root->add<Canvas>()->set_sort_order(pick(3) - 1);
            return "new canvas";
        }
        GameObject* o = all[static_cast<size_t>(pick(static_cast<int>(all.size())))];
        // The values are 0 to 13. Adding a child has two of them, which helps the hierarchy grow,
        // and 13 goes to the default, a plain frame.
        switch (pick(14)) {
            case 0:
            case 1: {
                GameObject* child = world.create("panel" + std::to_string(made_++), o);
                child->add<UiRect>(UiRect::at(static_cast<float>(pick(800)), static_cast<float>(pick(1600)),
                                              static_cast<float>(100 + pick(500)), static_cast<float>(100 + pick(500))));
                if (pick(2)) child->add<Image>("tile");
                if (pick(3) == 0) child->add<Button>();
                if (pick(4) == 0) child->add<Label>("text");
                return "new child of " + o->name();
            }
            case 2:
                o->set_active(!o->active_self());
                return "toggled " + o->name();
            case 3:
                world.destroy(o);
                // The name can still be read, since the object lives until the end of the frame.
                return "destroyed " + o->name();
            case 4: {
                GameObject* to = pick(4) == 0 ? nullptr : all[static_cast<size_t>(pick(static_cast<int>(all.size())))];
                o->set_parent(to, KeepWorld::No);
                return "moved " + o->name() + " under " + (to ? to->name() : "the root");
            }
            case 5:
                // With several canvases on one object this reaches the one get() returns, the same
                // one the fresh walk follows.
                if (auto* c = o->get<Canvas>()) {
                    c->set_enabled(!c->enabled());
                    return "toggled the canvas of " + o->name();
                }
                return "nothing";
            case 6:
                if (auto* c = o->get<Canvas>()) {
                    c->set_sort_order(pick(5) - 2);
                    return "sort order of " + o->name();
                }
                return "nothing";
            case 7:
                if (auto* g = o->get<Image>()) {
                    g->raycast_target = !g->raycast_target;
                    return "raycast target of " + o->name();
                }
                return "nothing";
            case 8:
                for (auto& c : o->components())
                    if (dynamic_cast<Graphic*>(c.get()) || dynamic_cast<Selectable*>(c.get())) {
                        // Stops after the first widget, so an object with an image and a button
                        // can end up with one on and the other off.
                        c->set_enabled(!c->enabled());
                        return "toggled a widget of " + o->name();
                    }
                return "nothing";
            case 9:
                if (!o->get<Canvas>()) o->add<Canvas>()->set_sort_order(pick(3));
                return "nested canvas on " + o->name();
            case 10: {
                GameObject* to =
                    pick(3) == 0 ? nullptr : all[static_cast<size_t>(pick(static_cast<int>(all.size())))];
                if (to && (to == o || to->is_descendant_of(o)))
                    to = nullptr;  // a copy into itself never ends
                world.instantiate(*o, to);
                return "copied " + o->name() + " under " + (to ? to->name() : "the root");
            }
            case 11:
                // A second canvas on one object: the first is the one its elements follow.
                o->add<Canvas>()->set_sort_order(pick(3));
                return "another canvas on " + o->name();
            case 12:
                if (pick(4) == 0) {
                    world.load_scene("menu");  // at the end of the next frame
                    // Carries out the load before the change returns, so the check that follows
                    // sees the new scene.
                    world.step();
                    return "menu scene loaded";
                }
                return "nothing";
            default:
                world.step();  // destroys happen at the end of the frame
                return "a frame";
        }
    }

    Vec2 point() { return {static_cast<float>(pick(1080)), static_cast<float>(pick(1920))}; }

private:
    // Gives 0 to n - 1 and needs n above zero.
    int pick(int n) { return static_cast<int>(random_() % static_cast<unsigned>(n)); }
    std::mt19937 random_;
    int made_ = 0;
};

TEST(CanvasOrderTest, KeptOrderAndHitsMatchAFreshWalkAfterRandomChanges) {
    for (unsigned seed = 1; seed <= 100; ++seed) {
        RandomInterface ui(seed);
        std::vector<std::string> history;
        for (int step = 0; step < 120; ++step) {
            // Two of three changes go unchecked, so several can pile up between reads. Steps 0, 3
            // and so on up to 117 are checked, 40 for each seed.
            history.push_back(ui.change());
            // Read between changes too, so that a stale list would be kept and then checked.
            if (step % 3 != 0) continue;
            ASSERT_EQ(kept_order(ui.world), fresh_order(ui.world))
                << "seed " << seed << " after: " << history.back();
            for (int i = 0; i < 8; ++i) {
                const Vec2 p = ui.point();
                // The order has already matched here, so a difference points to the choice of
                // targets or their rectangles.
                ASSERT_EQ(interface_hit_at(ui.world, p).object, fresh_hit(ui.world, p))
                    << "seed " << seed << " after: " << history.back() << " at " << p.x << "," << p.y;
            }
        }
    }
}

// A tap through the frame loop lands on what a fresh walk finds, right after the change.
TEST(CanvasOrderTest, TapRightAfterAChangeReachesTheFreshTarget) {
    World world;
    GameObject* root = world.create("canvas");
    root->add<Canvas>();
    std::vector<std::string> taps;
    auto button = [&](const char* name, GameObject* parent) {
        GameObject* o = world.create(name, parent);
        // The buttons cover the full area and overlap completely, so the draw order alone decides
        // which one is hit.
        o->add<UiRect>(UiRect::full());
        o->add<Image>("tile");
        // The list is captured by reference and must outlive the button; the name is copied as a
        // pointer, which is fine for the string literals passed here.
        o->add<Button>()->add_listener([&taps, name] { taps.push_back(name); });
        return o;
    };
    GameObject* back = button("back", root);
    GameObject* front = button("front", root);
    auto tap = [&] {
        taps.clear();
        // The middle of a 1080 by 1920 screen, inside every button.
        world.input().queue_tap({540, 960});
        world.step();
        world.step();
        return taps.empty() ? std::string() : taps.back();
    };
    EXPECT_EQ(tap(), "front");
    front->set_active(false);
    EXPECT_EQ(tap(), "back");
    front->set_active(true);
    back->set_parent(nullptr, KeepWorld::No);
    back->set_parent(root, KeepWorld::No);  // now the last child: on top
    EXPECT_EQ(tap(), "back");
    GameObject* top = world.create("top");
    top->add<Canvas>()->set_sort_order(5);
    button("over", top);
    EXPECT_EQ(tap(), "over");
    // Now below the first canvas, so the tap must go to the top button there, which is back after
    // its move.
    top->get<Canvas>()->set_sort_order(-1);
    EXPECT_EQ(tap(), "back");
    world.destroy(back);
    // The fresh walk skips an object waiting to be destroyed, so front is the target from this tap
    // on.
    EXPECT_EQ(tap(), "front");
}

}  // namespace
}  // namespace engine
