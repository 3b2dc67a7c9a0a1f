// The three persons of the line-up, "Suspect_1" to "Suspect_3" (the number
// after the underscore is the person's number). Each is laid out as the game
// expects (the names the game reads are in the scene contract):
//
//   Suspect_n              box collider (taps), at its line-up spot
//     Body                 the animation player with every clip the game plays,
//                          and the "Walk_1" tween to the interrogation chair
//       Variants           one look per environment (child e for environment e)
//       #1 Head            the face: leftEye, rightEye, leftEyebrow, rightEyebrow, mouth (talking)
//       #2 ldm_MachineParent   where the detector's belt is strapped
//     #1 myOwnStandingSpot
//   and the face behaviour on Suspect_n, bound to all of these and to the face materials.

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "content/characters/faces.hpp"
#include "content/game_scene/game_scene_builders.hpp"
#include "content/game_scene/props/mesh_builder.hpp"
#include "content/game_scene/scene_builder_util.hpp"
#include "content/game_scene/scene_layout.hpp"
#include "content/scene_constants.hpp"
#include "engine/animation/animation.hpp"
#include "engine/assets/material.hpp"
#include "engine/physics/collider.hpp"
#include "engine/prefs/prefs_store.hpp"
#include "engine/tween/tween.hpp"
#include "engine/world.hpp"
#include "game/characters/people_own_behavior.hpp"
#include "game/core/environment_manager.hpp"
#include "game/core/zev_game_manager.hpp"

namespace content::scene {

namespace {

constexpr float kPi = 3.14159265f;
constexpr int kLooks = kCrimeScenes + 1;  // one per environment: the crime scenes and a spare
constexpr float kFacing = -90.0f;    // the persons face -X, towards the investigator
// Hip to knee and knee to sole; standing, the hips are at their sum.
constexpr float kThigh = 40.0f;
constexpr float kShin = 44.0f;
constexpr float kLegLength = kThigh + kShin;
constexpr float kThighThickness = 18.0f;
// How far a seated person's body sinks: the bent thighs onto the seat, the soles onto the floor.
constexpr float kSeatDrop = kSeatTop + kThighThickness / 2 - kLegLength;
static_assert(kSeatTop + kThighThickness / 2 - kShin > -1 && kSeatTop + kThighThickness / 2 - kShin < 3,
              "seated, the shins reach down to the floor");
constexpr float kHeadScale = 1.45f;

// What a clip does to the body's two moving parts (its looks and its head):
// a height for the whole figure, and a lean and a turn of the head.
struct PoseParts {
    GameObject* variants;
    GameObject* head;
};

PoseParts parts_of(GameObject& body) {
    return {body.child(0), body.child(1)};
}

// Where build_look puts a leg's joints, found by position since every frame of
// a clip bends them: a look's first two children are its hips (left, right), a
// hip's second child (after the thigh) is its knee.
constexpr size_t kHips = 2;
constexpr size_t kKneeOfHip = 1;

// Sinking onto the seat bends the knees: the thighs swing forward onto it and
// the shins hang down in front, so seated legs never pass through the chair.
void bend_legs(GameObject& look, float bend) {
    for (size_t side = 0; side < kHips; ++side) {
        GameObject* hip = look.child(side);
        GameObject* knee = hip ? hip->child(kKneeOfHip) : nullptr;
        if (!hip || !knee) continue;
        hip->transform().euler.x = -90.0f * bend;
        knee->transform().euler.x = 90.0f * bend;
    }
}

void set_height(GameObject& body, float y) {
    PoseParts p = parts_of(body);
    if (p.variants) {
        p.variants->transform().position.y = y;
        const float bend = std::clamp(y / kSeatDrop, 0.0f, 1.0f);
        for (size_t i = 0; i < p.variants->child_count(); ++i) bend_legs(*p.variants->child(i), bend);
    }
    if (p.head) p.head->transform().position.y = 160.0f + y;
}

// Lean of the whole figure (about its own sideways axis) and a turn of the head.
void set_lean(GameObject& body, float lean, float head_turn, float head_tilt) {
    PoseParts p = parts_of(body);
    if (p.variants) p.variants->transform().euler = {0, kFacing, lean};
    if (p.head) p.head->transform().euler = {head_tilt, kFacing + head_turn, lean};
}

float wave(float t, float period) {
    return std::sin(t / period * 2.0f * kPi);
}
// 0 at both ends of a clip, 1 in its middle.
float bump(float t, float length) {
    return std::sin(std::clamp(t / length, 0.0f, 1.0f) * kPi);
}

using Pose = std::function<void(GameObject&, float)>;

struct ClipSpec {
    const char* name;
    float length;
    bool loop;
    Pose pose;
};

std::vector<ClipSpec> person_clips() {
    // A reaction: the figure leans and the head turns and tilts, shaking when
    // `shake` gives a period, and everything is back where it began at the end.
    auto react = [](float length, float lean, float turn, float tilt, float shake = 0.0f) -> Pose {
        return [=](GameObject& body, float t) {
            const float k = bump(t, length);
            const float s = shake > 0 ? wave(t, shake) : 1.0f;
            set_lean(body, lean * k * s, turn * k * s, tilt * k);
        };
    };
    return {
        // Moving and sitting set the figure's height; reactions never touch it, so a
        // seated person stays seated while reacting.
        {contract::clip::IDLE, 2.0f, true,
         [](GameObject& body, float t) {
             set_height(body, 0.8f * (1.0f + wave(t, 2.0f)));
             set_lean(body, 0, 0, 0);
         }},
        {contract::clip::WALK, 1.0f, true,
         [](GameObject& body, float t) {
             set_height(body, 3.0f * std::fabs(wave(t, 2.0f)));
             set_lean(body, 3.0f * wave(t, 1.0f), 0, 0);
         }},
        {contract::clip::SIT_ON_CHAIR, 1.5f, false,
         [](GameObject& body, float t) {
             set_height(body, kSeatDrop * std::clamp(t / 1.5f, 0.0f, 1.0f));
             set_lean(body, 0, 0, 0);
         }},
        {contract::clip::SIT, 1.0f, false, [](GameObject& body, float) { set_height(body, kSeatDrop); }},
        {contract::clip::SITTING_IDLE_1, 3.0f, true,
         [](GameObject& body, float t) { set_lean(body, 0, 6.0f * wave(t, 3.0f), 0); }},
        {contract::clip::SITTING_IDLE_2, 3.0f, true,
         [](GameObject& body, float t) { set_lean(body, 0, 0, 4.0f * wave(t, 3.0f)); }},
        // The reactions of the questioning.
        {contract::clip::THINKING_H_O_H, 3.0f, false, react(3.0f, 0, 10, -12)},
        {contract::clip::ACKNOWLEDGING, 2.0f, false, react(2.0f, 0, 0, 12, 0.5f)},
        {contract::clip::THINKING, 3.0f, false, react(3.0f, 4, -15, -8)},
        {contract::clip::ANGRY, 2.5f, false, react(2.5f, 6, 0, 8, 0.25f)},
        {contract::clip::CONFUSED_SAD, 3.0f, false, react(3.0f, -5, 8, 15)},
        {contract::clip::ANGRY_REPLY, 2.5f, false, react(2.5f, 8, 10, 5, 0.4f)},
        {contract::clip::SHARP_LOOK, 2.5f, false, react(2.5f, 0, -20, -5)},
        {contract::clip::SHOCKED_EXPRE, 2.0f, false, react(2.0f, -8, 0, -15)},
        {contract::clip::FEARED_CRY, 3.5f, false, react(3.5f, -6, 0, 20, 0.3f)},
        {contract::clip::ARROGANT_EXPRE, 2.5f, false, react(2.5f, -4, 15, -15)},
        {contract::clip::BANGING_ON_TABLE, 3.0f, false, react(3.0f, 10, 0, 10, 0.35f)},
        {contract::clip::ANNOYED_HEAD_SHAKE, 2.0f, false, react(2.0f, 0, 20, 0, 0.4f)},
        {contract::clip::BEING_COCKY, 2.5f, false, react(2.5f, -5, 12, -10)},
        {contract::clip::SARCASTIC_HEAD, 2.0f, false, react(2.0f, 0, 5, 10, 0.5f)},
        {contract::clip::YELLING_OUT, 2.5f, false, react(2.5f, 6, 0, -18, 0.3f)},
        {contract::clip::SAD_NEW, 3.0f, false, react(3.0f, 0, 0, 18)},
        {contract::clip::THANKYOU, 2.0f, false, react(2.0f, 5, 0, 12)},
        // Blows of the confession.
        {contract::clip::HIT_1, 1.0f, false, react(1.0f, -15, 20, -10)},
        {contract::clip::HIT_2, 1.0f, false, react(1.0f, 15, -20, -10)},
        {contract::clip::HIT_3, 1.0f, false, react(1.0f, 0, 0, -25)},
        {contract::clip::ELECTRIC_SHOCK, 1.5f, false, react(1.5f, 6, 6, -6, 0.08f)},
        // Idle talk of the crowd.
        {"Talk_1", 2.5f, true, [](GameObject& body, float t) { set_lean(body, 0, 8.0f * wave(t, 2.5f), 0); }},
        {"Talk_2", 3.0f, true, [](GameObject& body, float t) { set_lean(body, 0, 0, 6.0f * wave(t, 1.5f)); }},
        {"Talk_3", 2.0f, true,
         [](GameObject& body, float t) { set_lean(body, 3.0f * wave(t, 2.0f), 5.0f * wave(t, 1.0f), 0); }},
    };
}

// Clothes of person n in environment e: shirt, trousers.
struct Outfit {
    Color shirt, trousers;
};

Outfit outfit(int person, int environment) {
    static const std::array<std::array<Outfit, kLooks>, 3> outfits = {{
        {{{rgb(55, 60, 95), rgb(55, 60, 95)},
          {rgb(200, 60, 50), rgb(60, 60, 110)},
          {rgb(70, 110, 170), rgb(50, 50, 55)},
          {rgb(230, 170, 40), rgb(70, 60, 50)},
          {rgb(235, 235, 235), rgb(60, 60, 65)},
          {rgb(40, 50, 80), rgb(40, 50, 80)},
          {rgb(230, 230, 235), rgb(30, 30, 35)},
          {rgb(90, 80, 70), rgb(60, 55, 50)},
          {rgb(240, 120, 30), rgb(240, 120, 30)}}},
        {{{rgb(60, 60, 70), rgb(30, 30, 35)},
          {rgb(90, 150, 90), rgb(120, 100, 70)},
          {rgb(220, 220, 230), rgb(40, 50, 80)},
          {rgb(160, 40, 40), rgb(40, 40, 40)},
          {rgb(120, 40, 90), rgb(50, 40, 60)},
          {rgb(70, 120, 170), rgb(70, 120, 170)},
          {rgb(40, 40, 50), rgb(40, 40, 50)},
          {rgb(40, 70, 50), rgb(50, 50, 45)},
          {rgb(240, 120, 30), rgb(240, 120, 30)}}},
        {{{rgb(130, 80, 140), rgb(60, 50, 45)},
          {rgb(60, 130, 200), rgb(30, 30, 40)},
          {rgb(180, 180, 120), rgb(90, 80, 60)},
          {rgb(50, 140, 130), rgb(50, 60, 60)},
          {rgb(210, 210, 220), rgb(35, 35, 45)},
          {rgb(200, 90, 60), rgb(60, 80, 110)},
          {rgb(220, 215, 200), rgb(90, 75, 60)},
          {rgb(150, 120, 170), rgb(70, 60, 55)},
          {rgb(240, 120, 30), rgb(240, 120, 30)}}},
    }};
    return outfits[static_cast<size_t>(person - 1)][static_cast<size_t>(environment)];
}

// What each person wears over the clothes in each environment, so the line-up
// shows who they are in the level's story: the housekeeper's apron, the
// partner's tie, the courier's safety vest, the baker's whites... The last
// look is the spare one (prison orange).
enum class Extra { Apron, Tie, Jacket, SafetyVest, Lanyard, Badge, Backpack, Cardigan, PrisonNumber };

struct OutfitExtras {
    std::array<Extra, 2> extras;
    int count;
    Color colour;  // of the apron, tie, vest or cardigan
};

OutfitExtras extras_of(int person, int environment) {
    static const std::array<std::array<OutfitExtras, kLooks>, 3> table = {{
        {{{{Extra::Apron, Extra::Apron}, 1, rgb(245, 245, 245)},  // the housekeeper
          {{Extra::Apron, Extra::Badge}, 2, rgb(120, 70, 40)},    // the shopkeeper
          {{Extra::Tie, Extra::Lanyard}, 2, rgb(150, 30, 40)},    // the clerk
          {{Extra::Apron, Extra::Apron}, 1, rgb(250, 250, 250)},  // the baker
          {{Extra::Apron, Extra::Apron}, 1, rgb(245, 245, 245)},  // the cook
          {{Extra::Jacket, Extra::Badge}, 2, rgb(30, 40, 70)},    // the night guard
          {{Extra::Tie, Extra::Badge}, 2, rgb(120, 20, 30)},      // the receptionist
          {{Extra::Jacket, Extra::Tie}, 2, rgb(60, 45, 35)},      // the workshop's owner
          {{Extra::PrisonNumber, Extra::PrisonNumber}, 1, rgb(0, 0, 0)}}},
        {{{{Extra::Jacket, Extra::Tie}, 2, rgb(40, 40, 60)},               // the business partner
          {{Extra::SafetyVest, Extra::SafetyVest}, 1, rgb(230, 240, 40)},  // the courier
          {{Extra::Cardigan, Extra::Lanyard}, 2, rgb(120, 60, 90)},        // the colleague
          {{Extra::Jacket, Extra::Jacket}, 1, rgb(35, 30, 30)},            // the driver
          {{Extra::Cardigan, Extra::Cardigan}, 1, rgb(150, 60, 110)},      // the host's wife
          {{Extra::Apron, Extra::Apron}, 1, rgb(60, 90, 150)},             // the cleaner
          {{Extra::Apron, Extra::Apron}, 1, rgb(250, 250, 250)},           // the maid
          {{Extra::SafetyVest, Extra::SafetyVest}, 1, rgb(240, 140, 30)},  // the night watchman
          {{Extra::PrisonNumber, Extra::PrisonNumber}, 1, rgb(0, 0, 0)}}},
        {{{{Extra::Cardigan, Extra::Cardigan}, 1, rgb(90, 110, 70)},     // the nephew
          {{Extra::Apron, Extra::Badge}, 2, rgb(60, 120, 60)},           // the shop assistant
          {{Extra::Lanyard, Extra::Backpack}, 2, rgb(40, 40, 45)},       // the technician
          {{Extra::SafetyVest, Extra::Backpack}, 2, rgb(240, 130, 30)},  // the witness at the crossing
          {{Extra::Jacket, Extra::Tie}, 2, rgb(30, 30, 40)},             // the rival at dinner
          {{Extra::Backpack, Extra::Backpack}, 1, rgb(0, 0, 0)},         // the art student
          {{Extra::Jacket, Extra::Tie}, 2, rgb(70, 70, 80)},             // the hotel guest
          {{Extra::Cardigan, Extra::Cardigan}, 1, rgb(170, 150, 100)},   // the neighbour
          {{Extra::PrisonNumber, Extra::PrisonNumber}, 1, rgb(0, 0, 0)}}},
    }};
    return table[static_cast<size_t>(person - 1)][static_cast<size_t>(environment)];
}

// The extras as one coloured mesh over a look's torso (its front at z = 12).
void outfit_extras(MeshBuilder& m, const OutfitExtras& o) {
    const Color white = rgb(240, 240, 235), silver = rgb(210, 215, 220), strap = rgb(30, 30, 35);
    for (int i = 0; i < o.count; ++i) {
        switch (o.extras[static_cast<size_t>(i)]) {
            case Extra::Apron:
                m.box({0, 100, 12.6f}, {34, 58, 1}, o.colour);
                m.box({0, 131, 12.6f}, {20, 4, 1}, o.colour);
                m.box({0, 110, 0}, {45, 3, 25}, o.colour);  // the strings round the waist
                break;
            case Extra::Tie:
                m.box({0, 135, 12.4f}, {12, 20, 0.6f}, white);  // the shirt's front
                m.box({0, 142, 12.9f}, {5, 4, 1}, o.colour);
                m.box({0, 127, 12.9f}, {5, 26, 1}, o.colour, {0, 0, 3});
                break;
            case Extra::Jacket:
                m.box({-14, 115, 0}, {17, 63, 26}, o.colour);
                m.box({14, 115, 0}, {17, 63, 26}, o.colour);
                m.box({0, 115, -5}, {46, 63, 16}, o.colour);
                m.box({-8, 134, 13.2f}, {7, 24, 1}, o.colour, {0, 0, -14});  // lapels
                m.box({8, 134, 13.2f}, {7, 24, 1}, o.colour, {0, 0, 14});
                break;
            case Extra::SafetyVest:
                m.box({0, 112, 0}, {45.5f, 52, 25.5f}, o.colour);
                m.box({0, 100, 0}, {46, 4, 26}, silver);
                m.box({0, 118, 0}, {46, 4, 26}, silver);
                break;
            case Extra::Lanyard:
                m.box({-5, 133, 12.5f}, {1.5f, 20, 0.5f}, o.colour, {0, 0, -18});
                m.box({5, 133, 12.5f}, {1.5f, 20, 0.5f}, o.colour, {0, 0, 18});
                m.box({0, 118, 12.8f}, {8, 10, 0.6f}, white);
                break;
            case Extra::Badge:
                m.box({-11, 132, 12.8f}, {9, 4, 0.6f}, white);
                break;
            case Extra::Backpack:
                m.box({0, 118, -17}, {34, 42, 12}, rgb(60, 80, 130));
                m.box({-12, 125, 0}, {4, 30, 25.5f}, strap);
                m.box({12, 125, 0}, {4, 30, 25.5f}, strap);
                break;
            case Extra::Cardigan:
                m.box({-13, 114, 0.5f}, {19, 62, 25}, o.colour);
                m.box({13, 114, 0.5f}, {19, 62, 25}, o.colour);
                for (int b = 0; b < 4; ++b)
                    m.box({-4, 95.0f + 12.0f * static_cast<float>(b), 13.2f}, {2, 2, 1}, rgb(230, 220, 180));
                break;
            case Extra::PrisonNumber:
                m.box({-10, 130, 12.6f}, {14, 7, 0.6f}, white);
                break;
        }
    }
    m.box({0, 86, 0}, {45, 4, 25}, rgb(50, 35, 25));  // a belt for everyone
}

// One look: legs, torso and arms in the environment's outfit, facing local +Z.
void build_look(engine::World& w, GameObject* variants, int person, int environment) {
    const std::string tag = std::to_string(person) + "_" + std::to_string(environment);
    GameObject* look = make_node(w, variants, "Look_" + std::to_string(environment));
    const Outfit o = outfit(person, environment);
    const std::string shirt = "mat_shirt_" + tag, trousers = "mat_trousers_" + tag;
    // Each leg turns at the hip and at the knee, so a seated person sits on the thighs.
    // The legs come first, the thigh before the knee: bend_legs finds them there.
    for (int side = 0; side < 2; ++side) {
        const float x = side == 0 ? -9.0f : 9.0f;
        GameObject* hip = make_node(w, look, side == 0 ? "Leg_Left" : "Leg_Right", {x, kLegLength, 0});
        make_box(w, hip, "Thigh", {0, -kThigh / 2, 0}, {15, kThigh, kThighThickness}, trousers, o.trousers);
        GameObject* knee = make_node(w, hip, "Knee", {0, -kThigh, 0});
        make_box(w, knee, "Shin", {0, -kShin / 2, 0}, {15, kShin, kThighThickness}, trousers, o.trousers);
        make_box(w, knee, "Shoe", {0, 3 - kShin, 3}, {17, 6, 26}, "mat_shoes", rgb(30, 25, 20));
    }
    make_box(w, look, "Torso", {0, 115, 0}, {44, 62, 24}, shirt, o.shirt);
    make_box(w, look, "Arm_Left", {-28, 112, 0}, {11, 58, 13}, shirt, o.shirt);
    make_box(w, look, "Arm_Right", {28, 112, 0}, {11, 58, 13}, shirt, o.shirt);
    const OutfitExtras extras = extras_of(person, environment);
    make_prop(w, look, "Extras", {}, {}, "prop_outfit_" + tag,
              [extras](MeshBuilder& m) { outfit_extras(m, extras); });
    // The face behaviour shows the stored environment's look when the person is shown.
    look->set_active(environment == 0);
}

// Which head look (content/characters) person n wears in each crime scene:
// three different heads in every line-up, no head in the same place two
// levels running, and the culprit's head never the same from one level to the next.
constexpr std::array<std::array<int, 3>, 8> kHeadsByScene = {{
    {1, 2, 3},
    {4, 5, 6},
    {7, 8, 9},
    {5, 9, 1},
    {6, 1, 8},
    {2, 7, 4},
    {9, 3, 6},
    {8, 4, 2},
}};

}  // namespace

int head_look_of(int environment, int person) {
    const auto& row = kHeadsByScene[static_cast<size_t>(std::max(environment, 0)) % kHeadsByScene.size()];
    return row[static_cast<size_t>(std::clamp(person, 1, 3) - 1)];
}

namespace {

// The crime scene the level plays, as the environment manager will settle it.
int played_environment(engine::World& w) {
    const int e = w.prefs().get_int(EnvironmentManager::ENVIRONMENT_PREFS);
    return e >= 0 && e < kCrimeScenes ? e : 0;
}

// The hair of a look, as boxes round a skull of half-size (hx, hy, hz).
void hair_of(MeshBuilder& m, HairStyle style, float hx, float hy, float hz, Color hair) {
    const float top = hy + 1.0f;
    switch (style) {
        case HairStyle::Short:
            m.box({0, top - 2, -2}, {2 * hx + 2, 6, 2 * hz + 2}, hair);
            break;
        case HairStyle::Quiff:
            m.box({0, top - 2, -2}, {2 * hx + 2, 6, 2 * hz + 2}, hair);
            m.box({0, top + 2.5f, hz - 4}, {2 * hx - 2, 5, 8}, hair, {-15, 0, 0});
            break;
        case HairStyle::Bald:
            m.box({0, 0, -hz - 0.6f}, {2 * hx + 1, hy, 1.5f}, hair);
            for (float side : {-1.0f, 1.0f}) m.box({side * (hx + 0.6f), 1, -3}, {1.5f, hy * 0.6f, hz}, hair);
            break;
        case HairStyle::Long:
            m.box({0, top - 2, -2}, {2 * hx + 2, 6, 2 * hz + 2}, hair);
            m.box({0, -3, -hz - 1.2f}, {2 * hx + 2, 2 * hy - 2, 2.5f}, hair);
            for (float side : {-1.0f, 1.0f})
                m.box({side * (hx + 0.9f), -2, -4}, {1.8f, 2 * hy - 6, 2 * hz - 8}, hair);
            break;
        case HairStyle::Bun:
            m.box({0, top - 2, -2}, {2 * hx + 2, 6, 2 * hz + 2}, hair);
            m.box({0, top - 1, -hz - 4}, {11, 11, 8}, hair);
            break;
        case HairStyle::Curly:
            m.box({0, top, -1}, {2 * hx + 5, 9, 2 * hz + 4}, hair);
            for (float side : {-1.0f, 1.0f})
                m.box({side * (hx + 1.5f), top - 6, -3}, {3, 7, 2 * hz - 4}, hair);
            break;
    }
}

// The head, shared by every look: the skull and hair, the face plate, eyes
// that can spin about their own Z axis, brows and the mouth, built to the
// head look the person wears in this level. The faces are painted onto these
// parts by the face dressing (content/characters).
struct Face {
    GameObject *left_eye, *right_eye, *left_brow, *right_brow, *mouth;
};

Face build_head(engine::World& w, GameObject* body, int person, const HeadLook& look, int look_number) {
    const std::string n = std::to_string(person);
    GameObject* head = make_node(w, body, "Head", {0, 160, 0}, {0, kFacing, 0});
    // A big head, so the face reads from the investigator's view of the chair.
    head->transform().scale = {kHeadScale, kHeadScale, kHeadScale};
    auto colour = [](engine::Rgba8 c) { return rgb(c.r, c.g, c.b); };
    const Color skin = colour(look.skin), hair = colour(look.hair);
    const float hx = 12 * look.width, hy = 14 * look.height, hz = 12;
    const std::string tag = n + "_" + std::to_string(look_number);
    const auto skin_material = colour_material(w, "mat_skin_" + tag, skin);
    Face f{};
    make_box(w, head, "Skull", {0, 0, 0}, {2 * hx, 2 * hy, 2 * hz}, skin_material);
    make_prop(w, head, "Hair", {}, {}, "prop_hair_" + std::to_string(look_number),
              [style = look.hair_style, hx, hy, hz, hair](MeshBuilder& m) { hair_of(m, style, hx, hy, hz, hair); });
    make_box(w, head, "Face", {0, 0, hz + 0.2f}, {2 * hx - 2, 2 * hy - 2, 0.3f}, skin_material);
    for (int side = 0; side < 2; ++side) {
        const float x = (side == 0 ? -5.5f : 5.5f) * look.width;
        GameObject* eye = make_node(w, head, side == 0 ? "leftEye" : "rightEye", {x, 3, hz + 0.75f});
        make_box(w, eye, "White", {0, 0, 0}, {6, 4, 0.4f}, "mat_eye_white", rgb(250, 250, 250));
        // Off centre, so a spin of the eye shows.
        make_box(w, eye, "Pupil", {1, 0, 0.3f}, {2.2f, 2.2f, 0.4f}, "mat_pupil", rgb(20, 20, 25));
        GameObject* brow = make_box(w, head, side == 0 ? "leftEyebrow" : "rightEyebrow",
                                    {x, 7.5f, hz + 0.75f}, {7, 1.5f, 0.4f}, "mat_hair_" + tag, hair);
        (side == 0 ? f.left_eye : f.right_eye) = eye;
        (side == 0 ? f.left_brow : f.right_brow) = brow;
    }
    f.mouth = make_box(w, head, "mouth", {0, -6.5f, hz + 0.75f}, {9, 3, 0.4f}, "mat_lips", rgb(150, 50, 50));
    return f;
}

GameObject* build_person(engine::World& w, GameObject* line_up, int person) {
    const Vec3 spot{0, 0, contract::kLineUpZ[static_cast<size_t>(person - 1)]};
    GameObject* root = make_node(w, line_up, "Suspect_" + std::to_string(person), spot);
    auto* collider = root->add<engine::BoxCollider>(Vec3{70, 185, 70});
    collider->center = {0, 92.5f, 0};

    GameObject* body = make_node(w, root, contract::kPersonLooks[0]);
    GameObject* variants = make_node(w, body, contract::kPersonLooks[1], {}, {0, kFacing, 0});
    for (int e = 0; e < kLooks; ++e) build_look(w, variants, person, e);
    const int look = head_look_of(played_environment(w), person);
    const Face face = build_head(w, body, person, head_look(look), look);
    GameObject* belt_anchor = make_node(w, body, "ldm_MachineParent", kBeltAnchorOnBody);

    auto* anim = body->add<engine::Animation>();
    for (ClipSpec& c : person_clips()) anim->add_clip({c.name, c.length, c.loop, 1.0f, std::move(c.pose)});
    anim->default_clip = contract::clip::IDLE;

    // From the line-up spot to the chair, in the person's own space.
    engine::TweenSettings walk;
    walk.id = "Walk_1";
    walk.property = engine::TweenProperty::LocalPosition;
    walk.from = Vec3{0, 0, 0};
    walk.to = kChairPosition - line_up_spot(person);
    walk.duration = 3.5f;
    walk.ease = engine::Ease::InOutSine;
    walk.autoplay = false;
    // The line-up gives the walk its completion, which seats the person.
    body->add<engine::Tween>(walk);

    GameObject* standing_spot = make_node(w, root, "myOwnStandingSpot");

    auto* behaviour = root->add<PeopleOwnBehavior>();
    behaviour->myOwnStandingSpot = standing_spot;
    behaviour->ldm_MachineParent = belt_anchor;
    behaviour->mouth = face.mouth;
    behaviour->leftEye = face.left_eye;
    behaviour->rightEye = face.right_eye;
    behaviour->leftEyebrow = face.left_brow;
    behaviour->rightEyebrow = face.right_brow;
    // The painted faces: expression sets, bruises and the talking mouth, on
    // materials of the person's own made anew each load, so a level starts clean.
    dress_person(w, *behaviour, person, look);
    return root;
}

}  // namespace

void build_people(engine::World& w, const EnvironmentParts& parts, ZEV_GameManager& game) {
    game.investigationPeople.clear();
    for (int person = 1; person <= 3; ++person)
        game.investigationPeople.emplace_back(build_person(w, parts.line_up, person));
}

}  // namespace content::scene
