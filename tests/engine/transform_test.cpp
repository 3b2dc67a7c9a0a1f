// An object keeps its local matrix and rotation while its transform stays the
// same. After every kind of change, world values must be exactly what the
// transforms give when worked out from scratch.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "engine/game_object.hpp"
#include "engine/world.hpp"

namespace engine {
namespace {

// Works the world matrix out from the transforms alone, never from a kept value. For root, arm and
// hand it gives root * (arm * hand); the grouping matters, because the results are compared bit
// for bit and floating point can round differently when regrouped.
Mat4 fresh_world_matrix(const GameObject& o) {
    Mat4 m = o.transform().matrix();
    for (const GameObject* p = o.parent(); p; p = p->parent()) m = p->transform().matrix() * m;
    return m;
}

// Multiplies rotations in the same order, parent on the left, without normalising in between,
// which could alter the last bits.
Quat fresh_world_rotation(const GameObject& o) {
    Quat q = o.transform().rotation();
    for (const GameObject* p = o.parent(); p; p = p->parent()) q = p->transform().rotation() * q;
    return q;
}

// Stricter than ==: it tells -0.0f from 0.0f. T must have no padding bytes, whose contents would
// otherwise be compared too.
template <class T>
bool same_bits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

TEST(KeptLocalPose, WorldValuesAreWhatAFreshWorkingOutGivesAfterEveryKindOfChange) {
    World world;
    GameObject* root = world.create("root");
    GameObject* arm = world.create("arm", root);
    GameObject* hand = world.create("hand", arm);
    GameObject* other = world.create("other");
    root->transform().position = {1, 2, 3};
    arm->transform().euler = {10, 20, 30};
    hand->transform().position = {0, -4, 1};
    hand->transform().scale = {2, 1, 1};
    other->transform().euler = {0, 90, 0};

    struct Change {
        const char* what;
        std::function<void()> apply;
    };
    // Applied one after another to the same objects, so the order counts: an entry starts from the
    // pose the ones before it left.
    const Change changes[] = {
        {"nothing", [] {}},
        {"own position", [&] { hand->transform().position.x += 0.25f; }},
        {"own turn", [&] { hand->transform().euler.y = 45; }},
        {"own scale", [&] { hand->transform().scale.z = 3; }},
        {"parent's turn", [&] { arm->transform().euler.x -= 15; }},
        {"grandparent's scale",
         [&] {
             root->transform().scale = {0.5f, 0.5f, 0.5f};
         }},
        {"a whole new transform",
         [&] {
             // Replaces the transform through the reference, with no setter that could announce
             // the change.
             hand->transform() = Transform{{5, 5, 5}, {1, 2, 3}, {1, 1, 1}};
         }},
        {"minus zero for zero",
         [&] {
             hand->transform().euler = {-0.0f, 0, 0};
         }},
        {"back to zero",
         [&] {
             // -0.0f == 0.0f is true, so noticing this change takes more than comparing the floats
             // with ==.
             hand->transform().euler = {0, 0, 0};
         }},
        {"moved under another parent", [&] { hand->set_parent(other, KeepWorld::No); }},
        {"moved keeping its world pose", [&] { hand->set_parent(arm, KeepWorld::Yes); }},
        {"world position set",
         [&] {
             hand->set_world_position({7, -1, 2});
         }},
        {"world rotation set",
         [&] {
             hand->set_world_rotation(Quat::from_euler({5, 60, -10}));
         }},
        {"turned to look at a point",
         [&] {
             hand->look_at({0, 0, 40});
         }},
        {"to the root", [&] { hand->set_parent(nullptr, KeepWorld::No); }},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        change.apply();
        for (int read = 0; read < 2; ++read) {  // worked out, then kept
            // All four are read, since a change to arm or root also alters the world pose of what
            // hangs below it, while unrelated objects must stay right.
            for (const GameObject* o : {root, arm, hand, other}) {
                EXPECT_TRUE(same_bits(o->world_matrix(), fresh_world_matrix(*o)))
                    << o->name() << " read " << read;
                EXPECT_TRUE(same_bits(o->world_rotation(), fresh_world_rotation(*o)))
                    << o->name() << " read " << read;
                EXPECT_TRUE(same_bits(o->local_matrix(), o->transform().matrix()))
                    << o->name() << " read " << read;
            }
        }
    }
}

}  // namespace
}  // namespace engine
