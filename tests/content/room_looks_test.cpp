// What a player noticed in the interrogation room, held by geometry: the room
// has a ceiling over every view, seated legs stay out of the chair, the
// confession's strikes stop at the face, the texts are large enough to read,
// and the heads change from person to person and level to level.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "content/catalogue.hpp"
#include "content/game_scene/game_scene_builders.hpp"
#include "content/game_scene/scene_layout.hpp"
#include "content/scene_constants.hpp"
#include "engine/animation/animation.hpp"
#include "engine/assets/material.hpp"
#include "engine/assets/mesh_renderer.hpp"
#include "engine/assets/texture.hpp"
#include "engine/prefs/prefs_store.hpp"
#include "engine/ui/ui.hpp"
#include "game/characters/people_own_behavior.hpp"
#include "game/core/zev_game_manager.hpp"
#include "game/core/zev_ui_manager.hpp"

#include "fixture/loaded_game_scene.hpp"

namespace {

using engine::GameObject;
using engine::Vec3;

// World-space bounds of a box part (a unit box scaled by its transform).
struct Bounds {
    // Starts inside out, so the first point added sets both corners. Bounds that never received a
    // point stay that way and overlap nothing.
    Vec3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
    void add(Vec3 p) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    }
    // The two opposite corners are enough because the sides lie along the axes. The other bounds
    // must already hold a point, or their inside-out corners would stretch this box to its limits.
    void add(const Bounds& b) {
        add(b.lo);
        add(b.hi);
    }
    // Boxes overlap only if they share more than the slack on all three axes, so parts that merely
    // touch pass. With x from 0 to 10, a box starting at 9.6 is clear since 10.1 is not below 10,
    // but one starting at 9 overlaps on that axis.
    bool overlaps(const Bounds& o, float slack = 0.5f) const {
        return lo.x + slack < o.hi.x && o.lo.x + slack < hi.x && lo.y + slack < o.hi.y &&
               o.lo.y + slack < hi.y && lo.z + slack < o.hi.z && o.lo.z + slack < hi.z;
    }
};

Bounds box_bounds(const GameObject& box) {
    Bounds b;
    const engine::Mat4 m = box.world_matrix();
    // The three low bits of i choose the sign on x, y and z, which visits all eight corners. For i
    // = 5 the corner is (0.5, -0.5, 0.5). A turned box gets the upright box around it, which is
    // larger than the part itself.
    for (int i = 0; i < 8; ++i)
        b.add(m.transform_point({i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 4 ? 0.5f : -0.5f}));
    return b;
}

// Every drawn box under `o`, shown or not (the room is hidden until the scanning ends).
void drawn_boxes(const GameObject& o, std::vector<const GameObject*>& out) {
    if (o.get<engine::MeshRenderer>()) out.push_back(&o);
    for (size_t i = 0; i < o.child_count(); ++i) drawn_boxes(*o.child(i), out);
}

// Joins the bounds of all drawn parts in the tree below the object, itself included. With nothing
// drawn the result stays inside out, so check for parts first where that matters.
Bounds bounds_of(const GameObject& o) {
    std::vector<const GameObject*> boxes;
    drawn_boxes(o, boxes);
    Bounds b;
    for (const GameObject* box : boxes) b.add(box_bounds(*box));
    return b;
}

// Person 1 walked to the chair and seated, as after "Sit_On_Chair".
struct SeatedPerson : fixture::LoadedGameScene {
    GameObject* body = nullptr;
    SeatedPerson() {
        // The room starts hidden, so it is switched on before the person is seated in it.
        world.find("InterrogationRoom")->set_active(true);
        GameObject* person = ZEV_GameManager::instance->investigationPeople[0].get();
        body = person->child(0);
        // The body hangs below a person who stands at the first line-up spot, so its own position
        // is the way from that spot to the chair.
        body->transform().position = content::scene::kChairPosition - content::scene::line_up_spot(1);
        body->get<engine::Animation>()->play("Sit");
        // The pose comes from the clip as world time passes. Measuring right after play would
        // still find the person standing.
        world.step_seconds(1.2);
    }
    GameObject* room() { return world.find("InterrogationRoom"); }
    GameObject* chair() { return world.find("InterrogationChair"); }
};

TEST(RoomLooks, SeatedLegsStayOutOfTheChairAndAboveTheFloor) {
    SeatedPerson s;
    GameObject* variants = s.body->find_child("Variants");
    ASSERT_TRUE(variants && variants->child_count() > 0 && s.chair());
    std::vector<const GameObject*> chair;
    drawn_boxes(*s.chair(), chair);
    // Every look, the hidden ones too: the one shown changes with the crime scene.
    for (size_t l = 0; l < variants->child_count(); ++l) {
        GameObject* look = variants->child(l);
        SCOPED_TRACE(look->name());
        for (const char* side : {"Leg_Left", "Leg_Right"}) {
            std::vector<const GameObject*> leg;
            drawn_boxes(*look->find_child(side), leg);
            // Stops here if a leg has lost or gained a part, since the checks below would
            // otherwise pass without having looked at a whole leg.
            ASSERT_EQ(leg.size(), 3u) << side << ": thigh, shin and shoe";
            for (const GameObject* part : leg) {
                const Bounds b = box_bounds(*part);
                EXPECT_GE(b.lo.y, -0.5f) << side << "/" << part->name() << " is under the floor";
                for (const GameObject* piece : chair)
                    EXPECT_FALSE(b.overlaps(box_bounds(*piece)))
                        << side << "/" << part->name() << " passes through the chair's " << piece->name();
            }
            // The thigh rests on the seat.
            const Bounds thigh = box_bounds(*look->find_child(side)->find_child("Thigh"));
            // The overlap check above already limits how far the thigh may sink, so this one
            // mainly limits the gap. With the top of the seat at 50, the underside of the thigh
            // may lie between about 49.5 and 53.
            const Bounds seat = box_bounds(*s.chair()->find_child("Seat"));
            EXPECT_NEAR(thigh.lo.y, seat.hi.y, 3.0f) << side;
        }
    }
}

TEST(RoomLooks, TheConfessionsStrikesStopAtTheFace) {
    SeatedPerson s;
    GameObject* face = s.body->find_child("Head")->find_child("Face");
    ASSERT_TRUE(face);
    // Because the face looks towards -X, its front is the lowest x, and a strike coming at it
    // moves towards +X. The highest x of a striker is therefore its leading edge.
    const float face_front = box_bounds(*face).lo.x;  // the seated person faces -X
    GameObject* weapons = ZEV_GameManager::instance->confessWeaponParentObj.get();
    ASSERT_TRUE(weapons);
    weapons->set_active(true);
    std::vector<GameObject*> strikers;
    for (size_t i = 0; i < weapons->child_count(); ++i) {
        GameObject* w = weapons->child(i);
        w->set_active(true);
        // A child with its own animation is one striker. A child without one is just a holder, and
        // its children are the strikers, so both kinds end up in one flat list.
        if (w->get<engine::Animation>())
            strikers.push_back(w);
        else
            for (size_t k = 0; k < w->child_count(); ++k) strikers.push_back(w->child(k));
    }
    ASSERT_EQ(strikers.size(), 5u) << "two fists, the bat, the shock device and the hammer";
    for (GameObject* striker : strikers) {
        auto* anim = striker->get<engine::Animation>();
        ASSERT_TRUE(anim) << striker->name();
        anim->play();
        // Keeps the furthest reach over the whole swing, measured after every step. The final pose
        // would not do, as a weapon may have been drawn back by then. The limit of 60 steps ends
        // the loop even for a clip that repeats.
        float deepest = -1e9f;
        for (int frame = 0; frame < 60 && anim->is_playing(); ++frame) {
            s.world.step();
            deepest = std::max(deepest, bounds_of(*striker).hi.x);
        }
        // The two limits form a narrow window around the face. With its front at x = 100, the
        // furthest reach must lie between 97 and 100.5.
        EXPECT_LE(deepest, face_front + 0.5f) << striker->name() << " goes into the face";
        EXPECT_GE(deepest, face_front - 3.0f) << striker->name() << " stops short of the face";
    }
}

TEST(RoomLooks, ACeilingClosesTheRoomAboveEveryViewOfIt) {
    fixture::LoadedGameScene s;
    GameObject* ceiling = s.world.find("Ceiling");
    ASSERT_TRUE(ceiling);
    const Bounds c = box_bounds(*ceiling);
    // The floor stands for the extent of the room, and the ceiling has to reach at least as far on
    // all four sides.
    const Bounds room = bounds_of(*s.world.find("InterrogationRoom")->find_child("Floor"));
    EXPECT_LE(c.lo.x, room.lo.x);
    EXPECT_GE(c.hi.x, room.hi.x);
    EXPECT_LE(c.lo.z, room.lo.z);
    EXPECT_GE(c.hi.z, room.hi.z);
    // The close views, the room's overview and the chair view all look from under it.
    for (int spot : {0, 1, 2, 4, 5}) {
        const Vec3 eye = ZEV_GameManager::instance->cameraSpots[static_cast<size_t>(spot)]->world_position();
        // The eye must be below the underside of the ceiling and strictly within its edges. Being
        // lower alone would also pass for a camera standing outside the room. Spot 3 is not in the
        // list and is not held to this.
        EXPECT_LT(eye.y, c.lo.y) << "camera spot " << spot;
        EXPECT_GT(eye.x, c.lo.x) << "camera spot " << spot;
        EXPECT_LT(eye.x, c.hi.x) << "camera spot " << spot;
        EXPECT_GT(eye.z, c.lo.z) << "camera spot " << spot;
        EXPECT_LT(eye.z, c.hi.z) << "camera spot " << spot;
    }
}

TEST(RoomLooks, NothingThePlayerReadsIsSmallerThanTheQuestion) {
    fixture::LoadedGameScene s;
    GameObject* question = ZEV_UIManager::instance->question_BTN->child(0);
    ASSERT_TRUE(question && question->get<engine::Label>());
    // The question's own size is the yardstick, so enlarging the question raises the bar for every
    // other label too.
    const float size = question->get<engine::Label>()->font_size;
    GameObject* canvas = question;
    while (canvas->parent()) canvas = canvas->parent();
    // A named function object is used because the visit has to call itself for the children. It
    // does not ask whether an object is active, so labels on hidden panels are measured as well.
    std::function<void(GameObject&)> visit = [&](GameObject& o) {
        if (auto* label = o.get<engine::Label>()) {
            EXPECT_GE(label->font_size, size) << o.name();
        }
        for (size_t i = 0; i < o.child_count(); ++i) visit(*o.child(i));
    };
    visit(*canvas);
    // The answer is at least as large as the question it answers.
    GameObject* answer =
        engine::child_at(ZEV_UIManager::instance->answerBubbleOfPeoplePanel.get(), {0, 0, 0});
    ASSERT_TRUE(answer && answer->get<engine::Label>());
    EXPECT_GE(answer->get<engine::Label>()->font_size, size);
}

// The band over the eyes, the eyes' and the mouth's pictures blend into the skin plate,
// so no edge of theirs shows across the face.
TEST(RoomLooks, TheFacesFeaturesBlendIntoTheSkin) {
    fixture::LoadedGameScene s;
    for (auto& person : ZEV_GameManager::instance->investigationPeople) {
        auto* face = person->get<PeopleOwnBehavior>();
        ASSERT_TRUE(face);
        ASSERT_EQ(face->FacialExpresionMat.size(), 4u);
        for (size_t m = 0; m < 4; ++m) {
            // Blending needs both halves: a material that is not fully opaque, and a picture whose
            // corner is fully clear. The same index m pairs each material with its idle picture.
            EXPECT_LT(face->FacialExpresionMat[m]->color().a, 0.999f) << person->name() << " material " << m;
            const auto& picture = face->Idle[m];
            ASSERT_TRUE(picture);
            EXPECT_EQ(picture->pixel(0, 0).a, 0) << "a corner of the picture shows the skin beneath";
        }
    }
}

TEST(Heads, DifferInEveryLineUpAndFromLevelToLevelAndTheCulpritsTellNothing) {
    const LevelData catalogue = content::shipped_catalogue();
    std::vector<int> culprit_heads;
    // Scenes count from zero and persons from one in these calls, while the messages show the
    // level as e + 1.
    for (int e = 0; e < content::kCrimeScenes; ++e) {
        std::set<int> heads;
        for (int p = 1; p <= 3; ++p) {
            heads.insert(content::scene::head_look_of(e, p));
            // The first scene has no level before it. Later ones are compared place by place, so a
            // head may return in the next level as long as another person wears it.
            if (e > 0) {
                EXPECT_NE(content::scene::head_look_of(e, p), content::scene::head_look_of(e - 1, p))
                    << "person " << p << " keeps the head of the level before in level " << e + 1;
            }
        }
        EXPECT_EQ(heads.size(), 3u) << "level " << e + 1;
        // There may be more scenes than catalogue levels. Heads are compared for every scene, but
        // a culprit can be looked up only where a level exists.
        if (static_cast<size_t>(e) < catalogue.levelInfos.size()) {
            const auto& people = catalogue.levelInfos[static_cast<size_t>(e)].peoplesQuestion;
            for (size_t p = 0; p < people.size(); ++p)
                if (people[p].dornavel) culprit_heads.push_back(content::scene::head_look_of(e, int(p) + 1));
        }
    }
    // A set drops repeats, so the sizes agree only if no culprit shares a head. Heads 4, 7 and 4
    // would leave two in the set against three in the list.
    const std::set<int> distinct(culprit_heads.begin(), culprit_heads.end());
    EXPECT_EQ(distinct.size(), culprit_heads.size()) << "a culprit wears a head another level's culprit wore";
}

// The line-up shows the heads of the level being played.
TEST(Heads, TheLineUpWearsTheHeadsOfTheStoredCrimeScene) {
    for (int e : {0, 2}) {
        engine::World world;
        // The scene number has to be stored before the scene is loaded, because the line-up is
        // expected to wear the heads for that number as soon as loading ends. Each round uses a
        // new world, so nothing carries over from the one before.
        world.prefs().set_int("EnvironmentObject", e);
        content::register_game_scene(world);
        ASSERT_TRUE(world.load_scene_now(content::kGameSceneName));
        for (int p = 1; p <= 3; ++p) {
            auto* face =
                ZEV_GameManager::instance->investigationPeople[size_t(p - 1)]->get<PeopleOwnBehavior>();
            ASSERT_TRUE(face && face->FaceMat);
            // The texture's name shows which head was chosen: head 5 would give
            // "skin_p5_bruise_0". Comparing names thus proves the choice without looking at
            // pixels.
            EXPECT_EQ(face->HitTextures[0]->name(),
                      "skin_p" + std::to_string(content::scene::head_look_of(e, p)) + "_bruise_0");
        }
    }
}

}  // namespace
