// The environments: the crime scenes, all on one floor at the origin (only
// one is shown at a time), and the interrogation room with the line-up, the
// chair, the lie detector, the jail bars and the confession weapons.
//
// Each crime scene has a direct child "Scanner" (the draggable scanner: its
// trigger volume is also what the finger grabs) and hides its suspects: one
// per suspect the level's catalogue entry asks for, each showing the clue
// picture of its strip slot. Most scenes have onlookers who chat and keep
// their heads turned to the camera.

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "content/game_scene/game_scene_builders.hpp"
#include "content/game_scene/props/crime_props.hpp"
#include "content/game_scene/props/crime_rooms.hpp"
#include "content/game_scene/props/mesh_builder.hpp"
#include "content/game_scene/props/meshes.hpp"
#include "content/game_scene/props/textures.hpp"
#include "content/game_scene/scene_builder_util.hpp"
#include "content/game_scene/scene_layout.hpp"
#include "content/scene_constants.hpp"
#include "engine/animation/animation.hpp"
#include "engine/assets/assets.hpp"
#include "engine/assets/mesh_renderer.hpp"
#include "engine/particles/particle_system.hpp"
#include "engine/physics/collider.hpp"
#include "engine/tween/tween.hpp"
#include "engine/world.hpp"
#include "game/characters/look_at_target.hpp"
#include "game/characters/offset_move.hpp"
#include "game/characters/random_people_behavior.hpp"
#include "game/core/environment_manager.hpp"
#include "game/core/scene_contract.hpp"
#include "game/core/zev_game_manager.hpp"
#include "game/investigation/clue_finder.hpp"
#include "game/investigation/collectible_clue.hpp"
#include "game/investigation/scanner_handler.hpp"

namespace content::scene {

namespace {

// A thin strip on the floor from a to b (x, z), for outlines, lane marks and the like.
GameObject* floor_strip(engine::World& w, GameObject* parent, std::string name, engine::Vec2 a,
                        engine::Vec2 b, float width, float y, const std::string& material, Color colour) {
    const float dx = b.x - a.x, dz = b.y - a.y;
    const float length = std::hypot(dx, dz);
    const float yaw = std::atan2(dx, dz) * engine::kRadToDeg;
    return make_box(w, parent, std::move(name), {(a.x + b.x) / 2, y, (a.y + b.y) / 2}, {width, 0.5f, length},
                    material, colour, {0, yaw, 0});
}

// Back and side walls of a crime-scene room; the front stays open for the cameras.
void crime_walls(engine::World& w, GameObject* room, Color colour) {
    const std::string m = "mat_wall_" + std::to_string(static_cast<int>(colour.r * 255)) + "_" +
                          std::to_string(static_cast<int>(colour.g * 255));
    const float h = kCrimeWallHeight;
    make_box(w, room, "BackWall", {0, h / 2, kCrimeFloorHalfZ + 5}, {2 * kCrimeFloorHalfX + 20, h, 10}, m,
             colour);
    make_box(w, room, "LeftWall", {-kCrimeFloorHalfX - 5, h / 2, 0}, {10, h, 2 * kCrimeFloorHalfZ}, m,
             colour);
    make_box(w, room, "RightWall", {kCrimeFloorHalfX + 5, h / 2, 0}, {10, h, 2 * kCrimeFloorHalfZ}, m,
             colour);
}

GameObject* crime_floor(engine::World& w, GameObject* room, const char* texture) {
    auto material = texture_material(w, std::string("mat_") + texture, texture);
    material->set_main_texture_scale({5, 7});
    return make_box(w, room, "Floor", {0, -1, 0}, {2 * kCrimeFloorHalfX, 2, 2 * kCrimeFloorHalfZ}, material);
}

// --- the clues hidden in each crime scene ------------------------------------

// A small solid piece lying on the clue's picture, so the clue has some body in the intro views.
struct Solid {
    Vec3 size{};
    Color colour{};
    float yaw = 0;
};

struct ClueItem {
    const char* name;     // object name: "Clue_" + name
    const char* picture;  // clue picture shown on the floor and in the strip slot
    float x, z;           // on the crime-scene floor
    Solid solid;
};

// Slot order: item i is the suspect of strip slot i; the scene's first kCluePictures
// items are its clues. The scanner starts where none of them is.
struct CrimeSceneClues {
    std::array<ClueItem, kSuspectSlots> items;
    engine::Vec2 scanner_start;  // x, z
};

const std::array<CrimeSceneClues, kCrimeScenes>& crime_scene_clues() {
    static const std::array<CrimeSceneClues, kCrimeScenes> clues = {{
        {{{{"Knife", "clue_knife", 110, -20, {{30, 2, 6}, rgb(190, 195, 205), 35}},
           {"BloodStain", "clue_blood_stain", -60, 40, {{0, 0, 0}, {}, 0}},
           {"Footprint", "clue_footprint", -150, -170, {{0, 0, 0}, {}, 0}},
           {"Fingerprint", "clue_fingerprint", 140, 170, {{10, 2, 14}, rgb(235, 235, 225), -10}},
           {}}},
         {150, -200}},
        {{{{"Crowbar", "clue_crowbar", -140, -150, {{8, 4, 60}, rgb(200, 40, 40), 30}},
           {"Glove", "clue_glove", 120, -60, {{22, 4, 26}, rgb(70, 90, 60), -20}},
           {"Wallet", "clue_wallet", -50, 30, {{24, 5, 16}, rgb(120, 75, 40), 10}},
           {"Cash", "clue_cash", 80, 70, {{30, 2, 16}, rgb(60, 170, 80), -25}},
           {"BrokenLock", "clue_broken_lock", -150, 270, {{14, 18, 6}, rgb(230, 200, 60), 0}}}},
         {150, -200}},
        {{{{"UsbStick", "clue_usb_stick", -110, -40, {{14, 3, 6}, rgb(60, 110, 210), 20}},
           {"StickyNote", "clue_sticky_note", 110, 30, {{18, 1, 18}, rgb(245, 215, 70), 15}},
           {"CoffeeCup", "clue_coffee_cup", 10, -150, {{10, 14, 10}, rgb(245, 245, 240), 0}},
           {"IdCard", "clue_id_card", -170, 250, {{20, 1, 13}, rgb(245, 245, 240), -30}},
           {"Keys", "clue_keys", 160, -140, {{12, 2, 8}, rgb(230, 200, 60), 45}}}},
         {-150, -200}},
        {{{{"SkidMark", "clue_skid_mark", -30, -190, {{0, 0, 0}, {}, 0}},
           {"GlassShards", "clue_glass_shards", 10, -10, {{16, 1, 10}, rgb(170, 220, 240), 25}},
           {"Phone", "clue_phone", -185, -60, {{9, 2, 16}, rgb(25, 25, 30), -15}},
           {"PaintChip", "clue_paint_chip", 130, 20, {{8, 1, 8}, rgb(220, 40, 40), 0}},
           {"NumberPlate", "clue_number_plate", -130, 260, {{36, 2, 10}, rgb(245, 215, 70), 5}}}},
         {150, -200}},
        {{{{"WineGlass", "clue_wine_glass", 150, -100, {{8, 14, 8}, rgb(190, 220, 235), 0}},
           {"PoisonBottle", "clue_poison_bottle", -170, 250, {{10, 20, 10}, rgb(70, 120, 60), 0}},
           {"PlaceCard", "clue_place_card", -60, -130, {{16, 6, 2}, rgb(245, 245, 240), 10}},
           {"Napkin", "clue_napkin", 170, 180, {{20, 1, 20}, rgb(245, 245, 240), 30}},
           {}}},
         {-150, -250}},
        {{{{"EmptyFrame", "clue_empty_frame", 0, 280, {{0, 0, 0}, {}, 0}},
           {"GlassCutter", "clue_glass_cutter", -130, 60, {{20, 2, 4}, rgb(110, 115, 125), 40}},
           {"Torch", "clue_torch", 140, -80, {{24, 6, 6}, rgb(25, 25, 30), -20}},
           {"Ticket", "clue_ticket", -60, -210, {{20, 1, 10}, rgb(240, 200, 120), 15}},
           {}}},
         {150, -250}},
        {{{{"KeyCard", "clue_key_card", 60, -180, {{18, 1, 12}, rgb(245, 245, 240), 20}},
           {"JewelBox", "clue_jewel_box", 150, 150, {{0, 0, 0}, {}, 0}},
           {"LuggageTag", "clue_luggage_tag", -150, -40, {{12, 1, 16}, rgb(120, 75, 40), -10}},
           {"ChampagneCork", "clue_champagne_cork", 40, 60, {{6, 8, 6}, rgb(200, 160, 100), 0}},
           {}}},
         {-150, -250}},
        {{{{"PetrolCan", "clue_petrol_can", -140, 120, {{20, 26, 12}, rgb(210, 30, 30), 15}},
           {"Matchbox", "clue_matchbox", 110, -60, {{12, 3, 8}, rgb(60, 110, 210), -25}},
           {"BurntLetter", "clue_burnt_letter", 20, 170, {{0, 0, 0}, {}, 0}},
           {"Lighter", "clue_lighter", -60, -180, {{5, 10, 3}, rgb(190, 195, 205), 0}},
           {}}},
         {150, -250}},
    }};
    return clues;
}

// One collectible suspect: a tap collider reaching below the floor (so the
// scanner's flat trigger sliding on the floor overlaps it while the tap ray
// from above still meets the suspect first), its visible marker, the
// "MagicAuraGreen" glow, and the rise-and-grow played when it is collected.
GameObject* build_suspect(engine::World& w, GameObject* parent, const ClueItem& item, int slot) {
    GameObject* suspect = make_node(w, parent, std::string("Clue_") + item.name, {item.x, 0, item.z});
    suspect->add<SuspectCollectManager>()->suspect_ID = slot;
    auto* collider = suspect->add<engine::BoxCollider>(Vec3{56, 70, 56});
    collider->center = {0, 20, 0};

    engine::TweenSettings rise;
    rise.id = "Collect_Rise";
    rise.property = engine::TweenProperty::LocalPosition;
    rise.to = {item.x, 60, item.z};
    rise.duration = 0.5f;
    rise.ease = engine::Ease::OutQuad;
    rise.autoplay = false;
    suspect->add<engine::Tween>(rise);
    engine::TweenSettings grow;
    grow.id = "Collect_Grow";
    grow.property = engine::TweenProperty::LocalScale;
    grow.to = {1.6f, 1.6f, 1.6f};
    grow.duration = 0.5f;
    grow.ease = engine::Ease::OutBack;
    grow.autoplay = false;
    suspect->add<engine::Tween>(grow);

    GameObject* marker = make_node(w, suspect, contract::kClueMarker.leaf());
    // Drawn see-through, so the floor shows round the drawing.
    make_box(w, marker, "Picture", {0, 1.5f, 0}, {44, 0.6f, 44},
             texture_material(w, std::string("mat_") + item.picture, item.picture, {1, 1, 1, 0.99f}));
    if (item.solid.size.x > 0)
        make_box(w, marker, "Piece", {0, 2.0f + item.solid.size.y / 2, 0}, item.solid.size,
                 std::string("mat_clue_") + item.name, item.solid.colour, {0, item.solid.yaw, 0});

    GameObject* aura = make_node(w, suspect, ClueFinder::AURA_NAME, {0, 2, 0});
    engine::ParticleSettings glow;
    glow.duration = 1.0f;
    glow.loop = true;
    glow.play_on_awake = false;
    glow.rate_over_time = 45;
    glow.start_lifetime = 0.8f;
    glow.lifetime_variation = 0.2f;
    glow.start_speed = 40;
    glow.speed_variation = 10;
    glow.start_size = 9;
    glow.size_variation = 3;
    glow.start_color = {0.4f, 1.0f, 0.5f, 1.0f};
    glow.end_color = {0.2f, 0.9f, 0.3f, 0.0f};
    glow.direction = {0, 1, 0};
    glow.cone_angle = 35;
    glow.emit_radius = 28;
    aura->add<engine::ParticleSystem>(glow);
    // A green halo on the floor round the clue, shown with the sparks: it reads from straight above too.
    GameObject* halo = make_node(w, aura, "Halo", {0, 0.4f, 0});
    halo->add<engine::MeshRenderer>(
        prop_mesh(w.assets(), "prop_aura_halo",
                  [](MeshBuilder& m) {
                      m.puddle({0, 0, 0}, 30, 0, {1, 1, 1, 1}, 20);
                      m.ring({0, 0.2f, 0}, 29, 34, 0.4f, {0.6f, 1, 0.6f, 1}, 20, {90, 0, 0});
                  }),
        unlit_material(w, "mat_aura_halo", {0.3f, 1.0f, 0.4f, 0.45f}));
    aura->set_active(false);
    return suspect;
}

// The magnifier the player drags over the floor. Its flat trigger is both the
// volume that lights the suspects and the collider the finger grabs; the
// scanner and its parts are on the layer the scanning tap ray looks through.
GameObject* build_scanner(engine::World& w, GameObject* scene, engine::Vec2 start) {
    GameObject* scanner = make_node(w, scene, "Scanner", {start.x, 0, start.y});
    scanner->add<ScannerHandler>();
    scanner->add<ClueFinder>();
    auto* trigger = scanner->add<engine::BoxCollider>(Vec3{130, 8, 130});
    trigger->is_trigger = true;

    // A round magnifying glass as wide as the trigger, lying on the floor.
    make_prop(w, scanner, "Rim", {0, 3, 0}, {}, "prop_scanner_rim", [](MeshBuilder& m) {
        m.ring({0, 0, 0}, 58, 66, 6, rgb(40, 40, 45), 28, {90, 0, 0});
        m.ring({0, 3.2f, 0}, 60, 64, 0.5f, rgb(190, 190, 200), 28, {90, 0, 0});  // a bright edge on top
    });
    GameObject* lens = make_node(w, scanner, "Lens", {0, 2.5f, 0});
    lens->add<engine::MeshRenderer>(prop_mesh(w.assets(), "prop_scanner_lens",
                                              [](MeshBuilder& m) {
                                                  m.puddle({0, 0, 0}, 59, 0, {1, 1, 1, 1}, 28);
                                              }),
                                    colour_material(w, "mat_scanner_lens", {0.55f, 0.85f, 1.0f, 0.25f}));
    // The handle points towards the middle of the floor, so it stays in view.
    const float handle_x = start.x > 0 ? -105.0f : 105.0f;
    make_prop(w, scanner, "Handle", {handle_x, 4, 0}, {0, start.x > 0 ? 0.0f : 180.0f, 0},
              "prop_scanner_handle", [](MeshBuilder& m) {
                  m.box({-5, 0, 0}, {80, 9, 16}, rgb(150, 90, 40));
                  m.box({38, 0, 0}, {10, 10, 20}, rgb(40, 40, 45));  // the collar at the rim
              });
    set_layer_recursive(*scanner, contract::kScannerLayer);
    // Dragged over a raised pavement, a counter or a car, it stays in sight above them.
    draw_over_scene(*scanner);
    return scanner;
}

void build_clues(engine::World& w, GameObject* scene, int environment, int suspects) {
    const CrimeSceneClues& clues = crime_scene_clues()[static_cast<size_t>(environment)];
    GameObject* holder = make_node(w, scene, "Clues");
    const int count = std::clamp(suspects, 0, kCluePictures[static_cast<size_t>(environment)]);
    for (int i = 0; i < count; ++i) build_suspect(w, holder, clues.items[static_cast<size_t>(i)], i);
}

// --- onlookers -----------------------------------------------------------------

// Someone standing by at a crime scene, chatting: a talking clip drawn anew each
// time the scene is shown, and a head that keeps turning to the camera.
//   Bystander    RandomPeopleBehavior
//     #0 Figure
//       #0 Pose  the animation player with "Talk_1" .. "Talk_3"
//         Head   LookAtTarget
void build_bystander(engine::World& w, GameObject* parent, const std::string& name, Vec3 position, float yaw,
                     Color shirt) {
    GameObject* root = make_node(w, parent, name, position, {0, yaw, 0});
    GameObject* figure = make_node(w, root, "Figure");
    GameObject* pose = make_node(w, figure, "Pose");
    const std::string tag = "mat_bystander_" + name;
    make_box(w, pose, "Legs", {0, 42, 0}, {32, 84, 18}, "mat_bystander_trousers", rgb(50, 50, 60));
    make_box(w, pose, "Torso", {0, 115, 0}, {44, 62, 24}, tag, shirt);
    GameObject* head = make_node(w, pose, "Head", {0, 160, 0});
    make_box(w, head, "Skull", {0, 0, 0}, {24, 28, 24}, "mat_bystander_skin", rgb(215, 170, 135));
    make_box(w, head, "Nose", {0, 0, 13}, {4, 5, 3}, "mat_bystander_skin", rgb(215, 170, 135));
    head->add<LookAtTarget>();

    auto* anim = pose->add<engine::Animation>();
    const float periods[] = {2.5f, 3.0f, 2.0f};
    for (int i = 0; i < 3; ++i) {
        const float period = periods[i];
        const float sway = 3.0f + 2.0f * static_cast<float>(i);
        anim->add_clip(
            {"Talk_" + std::to_string(i + 1), period, true, 1.0f, [period, sway](GameObject& o, float t) {
                 o.transform().euler.z = sway * std::sin(t / period * 2.0f * 3.14159265f);
             }});
    }
    anim->play_automatically = false;  // the talking clip is drawn when the onlooker is shown
    root->add<RandomPeopleBehavior>();
}

// --- the first four crime scenes -----------------------------------------------------

void build_living_room(engine::World& w, GameObject* room) {
    crime_floor(w, room, kWoodFloorTexture);
    crime_walls(w, room, rgb(225, 210, 180));
    make_box(w, room, "Window", {60, 150, kCrimeFloorHalfZ - 1}, {140, 90, 4}, "mat_window",
             rgb(170, 215, 240));
    make_box(w, room, "Door", {-kCrimeFloorHalfX + 1, 100, 150}, {4, 200, 80}, "mat_door", rgb(110, 70, 40));
    auto rug = texture_material(w, std::string("mat_") + kCarpetTexture, kCarpetTexture);
    make_box(w, room, "Rug", {-40, 0.5f, 170}, {200, 1, 140}, rug);

    GameObject* sofa = make_node(w, room, "Sofa", {-110, 0, 300});
    const Color fabric = rgb(70, 90, 140);
    make_box(w, sofa, "Seat", {0, 22, 0}, {180, 44, 70}, "mat_sofa", fabric);
    make_box(w, sofa, "Back", {0, 62, 28}, {180, 50, 16}, "mat_sofa", fabric);
    make_box(w, sofa, "Arm_Left", {-96, 36, 0}, {14, 30, 70}, "mat_sofa", fabric);
    make_box(w, sofa, "Arm_Right", {96, 36, 0}, {14, 30, 70}, "mat_sofa", fabric);
    make_box(w, sofa, "Cushion", {-40, 50, 8}, {40, 14, 30}, "mat_cushion", rgb(200, 170, 60), {10, 20, 0});

    GameObject* table = make_node(w, room, "CoffeeTable", {-30, 0, 170});
    const Color wood = rgb(120, 80, 45);
    make_box(w, table, "Top", {0, 40, 0}, {100, 5, 60}, "mat_dark_wood", wood);
    for (int i = 0; i < 4; ++i)
        make_box(w, table, "Leg_" + std::to_string(i), {i % 2 ? 44.0f : -44.0f, 19, i / 2 ? 24.0f : -24.0f},
                 {5, 38, 5}, "mat_dark_wood", wood);
    make_box(w, table, "Glass", {25, 47, 5}, {7, 10, 7}, "mat_glass", rgb(200, 230, 240));

    GameObject* tv = make_node(w, room, "TvCorner", {150, 0, 320});
    make_box(w, tv, "Stand", {0, 22, 0}, {120, 44, 40}, "mat_dark_wood", wood);
    make_box(w, tv, "Screen", {0, 82, 5}, {100, 60, 6}, "mat_black", rgb(20, 20, 25));
    make_box(w, room, "LampPole", {220, 75, 250}, {4, 150, 4}, "mat_metal", rgb(160, 160, 165));
    make_box(w, room, "LampShade", {220, 160, 250}, {32, 26, 32}, "mat_lampshade", rgb(240, 230, 200));

    // The chalk outline of the victim, lying along the floor.
    GameObject* outline = make_node(w, room, "BodyOutline", {40, 0, -40});
    const Color chalk = rgb(245, 245, 245);
    const engine::Vec2 strips[][2] = {
        {{-12, 50}, {12, 50}},   {{12, 50}, {12, 74}},
        {{12, 74}, {-12, 74}},   {{-12, 74}, {-12, 50}},  // head
        {{-18, 45}, {18, 45}},   {{18, 45}, {18, -5}},
        {{18, -5}, {-18, -5}},   {{-18, -5}, {-18, 45}},  // torso
        {{-18, 40}, {-48, 10}},  {{18, 40}, {44, 66}},    // arms
        {{-10, -5}, {-22, -72}}, {{10, -5}, {26, -70}},   // legs
    };
    int n = 0;
    for (const auto& s : strips)
        floor_strip(w, outline, "Chalk_" + std::to_string(n++), s[0], s[1], 3, 0.8f, "mat_chalk", chalk);
    dress_murder_scene(w, room);
}

void build_robbed_shop(engine::World& w, GameObject* room) {
    crime_floor(w, room, kTileFloorTexture);
    crime_walls(w, room, rgb(200, 220, 205));
    make_box(w, room, "BackDoor", {-150, 100, kCrimeFloorHalfZ - 1}, {80, 200, 4}, "mat_door",
             rgb(110, 70, 40));

    GameObject* counter = make_node(w, room, "Counter", {20, 0, 160});
    make_box(w, counter, "Body", {0, 46, 0}, {240, 92, 60}, "mat_counter", rgb(150, 110, 70));
    make_box(w, counter, "Top", {0, 94, 0}, {250, 5, 66}, "mat_counter_top", rgb(90, 90, 95));

    // The till, knocked askew with its drawer pulled out and coins spilled.
    GameObject* till = make_node(w, counter, "BrokenTill", {60, 96, 0}, {0, -18, 8});
    make_box(w, till, "Body", {0, 12, 0}, {42, 24, 34}, "mat_till", rgb(60, 60, 70));
    make_box(w, till, "Display", {0, 30, 10}, {30, 12, 4}, "mat_till_display", rgb(120, 200, 120),
             {-20, 0, 0});
    make_box(w, till, "Drawer", {0, 5, -26}, {38, 9, 22}, "mat_till", rgb(60, 60, 70));
    for (int i = 0; i < 5; ++i)
        make_box(w, counter, "Coin_" + std::to_string(i), {20.0f + 11.0f * i, 97, -20.0f + 5.0f * (i % 2)},
                 {6, 1, 6}, "mat_coin", rgb(230, 180, 40));

    for (int side = 0; side < 2; ++side) {
        const float x = side == 0 ? -222.0f : 222.0f;
        GameObject* shelf = make_node(w, room, side == 0 ? "Shelf_Left" : "Shelf_Right", {x, 0, 20});
        make_box(w, shelf, "Frame", {0, 90, 0}, {44, 180, 220}, "mat_shelf", rgb(170, 140, 100));
        for (int level = 0; level < 3; ++level)
            for (int item = 0; item < 4; ++item) {
                const Color goods =
                    level == 0 ? rgb(210, 80, 60) : (level == 1 ? rgb(80, 140, 210) : rgb(230, 200, 80));
                make_box(w, shelf, "Goods_" + std::to_string(level) + "_" + std::to_string(item),
                         {side == 0 ? 14.0f : -14.0f, 40.0f + 55.0f * level, -80.0f + 52.0f * item},
                         {18, 30, 36}, "mat_goods_" + std::to_string(level), goods);
            }
    }
    build_bystander(w, room, "Bystander_Officer", {190, 0, 310}, 200, rgb(40, 60, 120));
    // A box of goods knocked off the shelf.
    make_box(w, room, "FallenBox", {-170, 12, 120}, {30, 24, 36}, "mat_goods_0", rgb(210, 80, 60),
             {0, 30, 80});
    dress_robbery_scene(w, room);
}

void build_office(engine::World& w, GameObject* room) {
    auto carpet = colour_material(w, "mat_office_carpet", rgb(95, 110, 130));
    make_box(w, room, "Floor", {0, -1, 0}, {2 * kCrimeFloorHalfX, 2, 2 * kCrimeFloorHalfZ}, carpet);
    crime_walls(w, room, rgb(230, 230, 235));

    const Color desk = rgb(180, 150, 110);
    const std::array<Vec3, 2> desks = {Vec3{-120, 0, 160}, Vec3{90, 0, 130}};
    for (size_t i = 0; i < desks.size(); ++i) {
        GameObject* d = make_node(w, room, "Desk_" + std::to_string(i), desks[i]);
        make_box(w, d, "Top", {0, 74, 0}, {140, 4, 70}, "mat_desk", desk);
        make_box(w, d, "Side_Left", {-66, 36, 0}, {4, 72, 66}, "mat_desk", desk);
        make_box(w, d, "Side_Right", {66, 36, 0}, {4, 72, 66}, "mat_desk", desk);
        make_box(w, d, "Monitor", {0, 104, 20}, {56, 36, 4}, "mat_black", rgb(20, 20, 25));
        // The boss's computer (the second desk) is caught copying its files away.
        if (i == 1)
            make_box(w, d, "MonitorScreen", {0, 104, 17.5f}, {52, 32, 1},
                     texture_material(w, std::string("mat_") + kCopyingScreenTexture, kCopyingScreenTexture));
        else
            make_box(w, d, "MonitorScreen", {0, 104, 17.5f}, {52, 32, 1}, "mat_screen_blue",
                     rgb(60, 120, 200));
        make_box(w, d, "MonitorStand", {0, 80, 22}, {8, 10, 8}, "mat_black", rgb(20, 20, 25));
        make_box(w, d, "Keyboard", {0, 77, -10}, {44, 2, 14}, "mat_grey_plastic", rgb(170, 170, 175));
        make_box(w, d, "Tower", {50, 24, 0}, {20, 48, 46}, "mat_grey_plastic", rgb(170, 170, 175));
        make_prop(w, d, "Chair", {0, 0, -55}, {0, 15.0f - 30.0f * static_cast<float>(i), 0},
                  "prop_office_chair", [](MeshBuilder& m) {
                      const Color cloth = rgb(40, 40, 50), metal = rgb(120, 120, 128);
                      m.box({0, 46, 0}, {44, 8, 42}, cloth);
                      m.box({0, 80, -19}, {42, 52, 7}, cloth, {-8, 0, 0});
                      m.cylinder({0, 8, 0}, 2.5f, 2.5f, 38, metal, 8);
                      for (int leg = 0; leg < 5; ++leg)
                          m.box({0, 5, 0}, {4, 3, 48}, metal, {0, 72.0f * static_cast<float>(leg), 0});
                  });
    }

    // The open server cabinet, the theft's target.
    GameObject* server = make_node(w, room, "ServerCabinet", {185, 0, 295});
    make_box(w, server, "Rack", {0, 100, 0}, {70, 200, 60}, "mat_rack", rgb(35, 35, 40));
    for (int u = 0; u < 6; ++u) {
        make_box(w, server, "Unit_" + std::to_string(u), {0, 30.0f + 28.0f * u, -29}, {62, 20, 4},
                 "mat_rack_unit", rgb(70, 70, 80));
        make_box(w, server, "Led_" + std::to_string(u), {24, 30.0f + 28.0f * u, -31.5f}, {4, 4, 1},
                 u % 3 == 2 ? "mat_led_red" : "mat_led_green",
                 u % 3 == 2 ? rgb(230, 40, 40) : rgb(40, 230, 90));
    }
    // Its door swung open towards the room.
    make_box(w, server, "Door", {-62, 100, -50}, {4, 196, 60}, "mat_rack", rgb(35, 35, 40), {0, -70, 0});
    make_box(w, room, "FilingCabinet", {-215, 65, 300}, {50, 130, 60}, "mat_metal", rgb(160, 160, 165));
    make_prop(w, room, "Plant_Pot", {220, 0, -40}, {}, "prop_plant_pot", [](MeshBuilder& m) {
        m.cylinder({0, 0, 0}, 13, 17, 40, rgb(150, 80, 50), 10);
        m.cylinder({0, 38, 0}, 15, 15, 2, rgb(70, 45, 30), 10);  // the soil
    });
    make_prop(w, room, "Plant", {220, 40, -40}, {}, "prop_plant_leaves", [](MeshBuilder& m) {
        const Color leaf = rgb(60, 150, 60), dark = rgb(40, 110, 45);
        for (int i = 0; i < 7; ++i) {
            const float yaw = 51.4f * static_cast<float>(i);
            m.box({0, 18, 0}, {3, 42, 10}, i % 2 ? leaf : dark,
                  {0, yaw, 18.0f + 6.0f * static_cast<float>(i % 3)});
        }
        m.ball({0, 40, 0}, {10, 12, 10}, leaf, 4, 6);
    });
    dress_data_theft_scene(w, room);
}

void build_road(engine::World& w, GameObject* room) {
    auto asphalt = texture_material(w, std::string("mat_") + kAsphaltTexture, kAsphaltTexture);
    asphalt->set_main_texture_scale({3, 7});
    make_box(w, room, "Road", {0, -1, 0}, {300, 2, 2 * kCrimeFloorHalfZ}, asphalt);
    auto concrete = texture_material(w, std::string("mat_") + kConcreteTexture, kConcreteTexture);
    make_box(w, room, "Sidewalk_Left", {-200, 6, 0}, {100, 14, 2 * kCrimeFloorHalfZ}, concrete);
    make_box(w, room, "Sidewalk_Right", {200, 6, 0}, {100, 14, 2 * kCrimeFloorHalfZ}, concrete);
    for (int i = 0; i < 8; ++i) {
        const float z = -315.0f + 90.0f * i;
        floor_strip(w, room, "LaneMark_" + std::to_string(i), {0, z}, {0, z + 40}, 6, 0.3f, "mat_paint_white",
                    rgb(240, 240, 240));
    }
    for (int i = 0; i < 6; ++i) {
        const float x = -125.0f + 50.0f * i;
        floor_strip(w, room, "Crossing_" + std::to_string(i), {x, -300}, {x, -240}, 25, 0.3f,
                    "mat_paint_white", rgb(240, 240, 240));
    }

    struct Car {
        const char* name;
        Vec3 position;
        float yaw;
        Color paint;
    };
    const Car cars[] = {{"Car_Red", {-60, 0, 110}, 25, rgb(200, 40, 40)},
                        {"Car_Blue", {95, 0, 215}, -65, rgb(50, 90, 190)}};
    for (const Car& c : cars) {
        GameObject* car = make_node(w, room, c.name, c.position, {0, c.yaw, 0});
        make_box(w, car, "Body", {0, 35, 0}, {90, 40, 190}, std::string("mat_") + c.name, c.paint);
        make_box(w, car, "Cabin", {0, 72, -10}, {80, 36, 100}, std::string("mat_") + c.name, c.paint);
        make_box(w, car, "Windshield", {0, 72, 41}, {76, 30, 2}, "mat_glass", rgb(170, 215, 240),
                 {-20, 0, 0});
        for (int i = 0; i < 4; ++i)
            make_box(w, car, "Wheel_" + std::to_string(i),
                     {i % 2 ? 46.0f : -46.0f, 16, i / 2 ? 60.0f : -60.0f}, {14, 32, 32}, "mat_tyre",
                     rgb(25, 25, 25));
        make_box(w, car, "Headlight_Left", {-30, 40, 96}, {16, 8, 2}, "mat_headlight", rgb(250, 250, 210));
        make_box(w, car, "Headlight_Right", {30, 40, 96}, {16, 8, 2}, "mat_headlight", rgb(250, 250, 210));
        make_box(w, car, "RearWindow", {0, 72, -61}, {76, 28, 2}, "mat_glass", rgb(170, 215, 240),
                 {20, 0, 0});
        make_box(w, car, "SideWindows", {0, 76, -10}, {81, 20, 84}, "mat_glass", rgb(170, 215, 240));
        make_box(w, car, "TailLights", {0, 42, -95.5f}, {80, 6, 1}, "mat_tail_light", rgb(200, 30, 30));
    }

    // The blue car drove on: its front corner is freshly dented and a headlight is gone.
    if (GameObject* blue = room->find_child("Car_Blue")) {
        make_box(w, blue, "Dent", {-32, 40, 90}, {30, 24, 14}, "mat_car_dent", rgb(35, 60, 140),
                 {12, 28, -10});
        if (GameObject* light = blue->find_child("Headlight_Left")) light->set_active(false);
    }
    GameObject* lamp = make_node(w, room, "LampPost", {195, 13, 60});
    make_box(w, lamp, "Pole", {0, 150, 0}, {8, 300, 8}, "mat_metal", rgb(160, 160, 165));
    make_box(w, lamp, "Arm", {-28, 296, 0}, {60, 6, 6}, "mat_metal", rgb(160, 160, 165));
    make_box(w, lamp, "Light", {-54, 290, 0}, {30, 8, 18}, "mat_headlight", rgb(250, 250, 210));
    make_box(w, room, "Cone", {-100, 15, -120}, {20, 30, 20}, "mat_cone", rgb(240, 120, 30));
    build_bystander(w, room, "Bystander_Baker", {-215, 13, 300}, 160, rgb(240, 240, 235));
    build_bystander(w, room, "Bystander_Cyclist", {215, 13, 280}, -150, rgb(60, 160, 80));
    dress_accident_scene(w, room);
}

using SceneDressing = void (*)(engine::World&, GameObject*);

void build_dining_room(engine::World& w, GameObject* room) {
    crime_floor(w, room, kWoodFloorTexture);
    crime_walls(w, room, rgb(150, 60, 60));
    dress_dining_room(w, room);
    build_bystander(w, room, "Bystander_Officer", {-205, 0, -40}, 120, rgb(40, 60, 120));
}

void build_gallery(engine::World& w, GameObject* room) {
    crime_floor(w, room, kTileFloorTexture);
    crime_walls(w, room, rgb(235, 232, 225));
    dress_gallery(w, room);
    build_bystander(w, room, "Bystander_Officer", {205, 0, 300}, 210, rgb(40, 60, 120));
}

void build_hotel_room(engine::World& w, GameObject* room) {
    crime_floor(w, room, kCarpetTexture);
    crime_walls(w, room, rgb(200, 190, 150));
    dress_hotel_room(w, room);
    build_bystander(w, room, "Bystander_Porter", {-205, 0, -300}, 60, rgb(150, 30, 40));
}

void build_workshop(engine::World& w, GameObject* room) {
    crime_floor(w, room, kConcreteTexture);
    crime_walls(w, room, rgb(150, 120, 95));
    dress_workshop(w, room);
    build_bystander(w, room, "Bystander_Fireman", {205, 0, -130}, 240, rgb(200, 150, 30));
}

struct CrimeScene {
    const char* name;
    SceneDressing dress;
};

constexpr std::array<CrimeScene, kCrimeScenes> kCrimeSceneList = {{
    {"MurderScene_LivingRoom", build_living_room},
    {"RobberyScene_Shop", build_robbed_shop},
    {"DataTheftScene_Office", build_office},
    {"AccidentScene_Road", build_road},
    {"PoisoningScene_DiningRoom", build_dining_room},
    {"TheftScene_Gallery", build_gallery},
    {"TheftScene_HotelRoom", build_hotel_room},
    {"FireScene_Workshop", build_workshop},
}};

GameObject* build_crime_scene(engine::World& w, GameObject* root, int environment,
                              const LevelData& catalogue) {
    const CrimeScene& info = kCrimeSceneList[static_cast<size_t>(environment)];
    GameObject* scene = make_node(w, root, info.name);
    info.dress(w, make_node(w, scene, "Room"));
    const CrimeSceneClues& clues = crime_scene_clues()[static_cast<size_t>(environment)];
    build_scanner(w, scene, clues.scanner_start);
    const int suspects = static_cast<size_t>(environment) < catalogue.levelInfos.size()
                             ? catalogue.levelInfos[static_cast<size_t>(environment)].suspectsOfLevels
                             : 0;
    build_clues(w, scene, environment, suspects);
    return scene;
}

// --- the interrogation room ------------------------------------------------------

// A box of the room's fittings: grey walls, a concrete floor, a height chart behind the line-up.
void build_room_shell(engine::World& w, GameObject* room) {
    auto concrete = texture_material(w, std::string("mat_") + kConcreteTexture, kConcreteTexture);
    make_box(w, room, "Floor", {0, -1, 0}, {2 * kRoomHalfX, 2, 2 * kRoomHalfZ}, concrete);
    const Color wall = rgb(120, 125, 135);
    const float h = kRoomWallHeight;
    make_box(w, room, "BackWall", {kRoomHalfX + 5, h / 2, 0}, {10, h, 2 * kRoomHalfZ}, "mat_room_wall", wall);
    make_box(w, room, "LeftWall", {0, h / 2, kRoomHalfZ + 5}, {2 * kRoomHalfX, h, 10}, "mat_room_wall", wall);
    make_box(w, room, "RightWall", {0, h / 2, -kRoomHalfZ - 5}, {2 * kRoomHalfX, h, 10}, "mat_room_wall",
             wall);
    make_box(w, room, "HeightChart", {kRoomHalfX - 1, 125, 0}, {2, 250, 330},
             texture_material(w, std::string("mat_") + kHeightChartTexture, kHeightChartTexture));
    // The ceiling closes the room above every view, with a strip light over the line-up; it
    // reaches out over the open front, where the chair's camera stands.
    make_box(w, room, "Ceiling", {-60, h + 5, 0}, {2 * kRoomHalfX + 140, 10, 2 * kRoomHalfZ + 20},
             "mat_room_ceiling", rgb(150, 152, 158));
    make_box(w, room, "CeilingLamp", {kLineUpPosition.x - 60, h - 4, 0}, {30, 8, 180}, "mat_headlight",
             rgb(250, 250, 210));
    // The investigator's table, against the wall out of the chair's view.
    make_box(w, room, "InvestigatorTable", {-370, 38, 150}, {80, 76, 140}, "mat_dark_wood", rgb(120, 80, 45));
}

void build_chair(engine::World& w, GameObject* room) {
    GameObject* chair = make_node(w, room, "InterrogationChair", kChairPosition);
    const Color metal = rgb(70, 70, 75);
    // The seat's top is where a seated person's thighs rest (kSeatTop).
    make_box(w, chair, "Seat", {0, kSeatTop - 3, 0}, {50, 6, 50}, "mat_chair_metal", metal);
    make_box(w, chair, "Back", {24, kSeatTop + 35, 0}, {6, 70, 50}, "mat_chair_metal", metal);
    for (int i = 0; i < 4; ++i)
        make_box(w, chair, "Leg_" + std::to_string(i),
                 {i % 2 ? 21.0f : -21.0f, (kSeatTop - 6) / 2, i / 2 ? 21.0f : -21.0f}, {4, kSeatTop - 6, 4},
                 "mat_chair_metal", metal);
}

// A pin of the detector: a pen on an arm that swings across the paper while its default clip plays.
GameObject* build_pin(engine::World& w, GameObject* machine, const char* name, float z, float phase) {
    GameObject* pin = make_node(w, machine, name, {10, 62, z});
    make_box(w, pin, "Needle", {0, 7, 0}, {1.5f, 14, 1.5f}, "mat_pin", rgb(200, 30, 30));
    make_box(w, pin, "PenTip", {0, 1, 0}, {2.5f, 2, 2.5f}, "mat_black", rgb(20, 20, 25));
    auto* anim = pin->add<engine::Animation>();
    anim->add_clip({"Pin_Move", 0.4f, true, 1.0f, [phase](GameObject& o, float t) {
                        o.transform().euler.x = 25.0f * std::sin(t / 0.4f * 2.0f * 3.14159265f + phase);
                    }});
    anim->default_clip = "Pin_Move";
    anim->play_automatically = false;  // the pins move only while a person is wired
    return pin;
}

// The machine's fixed dressing: dials and switches on its front, the bezel
// round the screen, the pen rail and the cable to the belt.
void detector_dressing(MeshBuilder& m) {
    const Color panel = rgb(150, 140, 120), dark = rgb(45, 45, 50), chrome = rgb(200, 200, 205);
    // The round bezel the screen sits in, on its neck.
    m.cylinder({-26, 98, 0}, 44, 44, 8, dark, 20, {0, 0, -90});
    m.box({-24, 68, 0}, {10, 16, 30}, dark);
    // Dials and switches on the front (+X), under the paper.
    for (int i = 0; i < 3; ++i) {
        const float z = -24.0f + 24.0f * static_cast<float>(i);
        m.cylinder({30, 38, z}, 7, 6, 4, chrome, 12, {0, 0, -90});
        m.box({34.5f, 41, z}, {1, 6, 1.5f}, dark);
    }
    for (int i = 0; i < 4; ++i)
        m.box({31, 16, -21.0f + 14.0f * static_cast<float>(i)}, {3, 8, 4},
              i == 0 ? rgb(200, 40, 40) : rgb(40, 40, 45));
    m.box({30.5f, 26, 0}, {1, 2, 70}, panel);
    // The rail the pens hang from, and the spool the paper comes off.
    m.box({10, 78, 0}, {3, 3, 72}, chrome);
    m.box({10, 70, -36}, {3, 18, 3}, chrome);
    m.box({10, 70, 36}, {3, 18, 3}, chrome);
    m.cylinder({-11, 61, -36}, 5, 5, 72, rgb(235, 230, 215), 10, {90, 0, 0});
    // The cable from the back of the machine towards the chair.
    m.box({-10, 40, -44}, {3, 3, 10}, dark);
    m.box({-10, 20, -50}, {3, 40, 3}, dark);
    m.box({-10, 1.5f, -75}, {3, 3, 50}, dark);
}

// The lie detector: its own object draws the running paper (which the
// scrolling-texture behaviour moves), with the body, the screen, the ring
// light and the three pins as children. Its front (+X, the paper and pens, the
// screen above them) is turned to the investigator's view of the chair.
void build_detector(engine::World& w, GameObject* room, ZEV_GameManager& game) {
    GameObject* machine = make_node(w, room, "zirozUvoruredAnimation", kDetectorPosition, {0, 145, 0});
    // Scrolled while a person is seated; a new level starts it from the beginning.
    auto paper = fresh_material(w, "mat_detector_paper", {1, 1, 1, 1}, kDetectorPaperTexture);
    machine->add<engine::MeshRenderer>(
        box_mesh(w.assets(), "detector_paper_strip", {10, 60.5f, 0}, {40, 1, 70}), paper);
    make_box(w, machine, "MachineBody", {0, 29.5f, 0}, {60, 59, 80}, "mat_detector_body", rgb(190, 180, 160));
    make_box(w, machine, "ScreenPanel", {-28, 98, 0}, {4, 84, 84}, "mat_detector_screen_back",
             rgb(45, 45, 50));

    // The game swaps the screen's picture and the ring's colour; each level starts neutral.
    // The screen's picture has the state's sign (tick, cross, dash), the ring its colour.
    auto screen = fresh_material(w, "lyingOrNotMat", {1, 1, 1, 1}, kNeutralTexture, "Unlit");
    auto ring = fresh_material(w, "lyingRingLightMat", {0.5f, 0.5f, 0.5f, 1.0f}, "", "Unlit");
    make_box(w, machine, "Screen", {-17.5f, 98, 0}, {1, 52, 52}, screen);
    GameObject* ring_light = make_node(w, machine, "RingLight", {-17.5f, 98, 0}, {0, -90, 0});
    ring_light->add<engine::MeshRenderer>(prop_mesh(w.assets(), "prop_detector_ring",
                                                    [](MeshBuilder& m) {
                                                        m.ring({0, 0, 0}, 37, 43, 3, {1, 1, 1, 1}, 24);
                                                    }),
                                          ring);
    game.lyingOrNotMat = screen;
    game.lyingRingLightMat = ring;
    game.lyingTex = w.assets().texture(kLyingTexture);
    game.notLyingTex = w.assets().texture(kNotLyingTexture);
    game.noTexture = w.assets().texture(kNeutralTexture);

    game.pin_1 = build_pin(w, machine, "pin_1", -20, 0.0f);
    game.pin_2 = build_pin(w, machine, "pin_2", 0, 2.1f);
    game.pin_3 = build_pin(w, machine, "pin_3", 20, 4.2f);
    make_prop(w, machine, "Controls", {}, {}, "prop_detector_controls", detector_dressing);
    game.zirozUvoruredAnimation = machine;
    // The paper runs only while a person is seated: the game enables this then.
    machine->add<Offset_Move>()->set_enabled(false);
}

// The belt that straps the seated person to the detector. It rests on the
// machine, a child of the room; its tween slides it down onto the chest.
void build_belt(engine::World& w, GameObject* room, ZEV_GameManager& game) {
    GameObject* belt = make_node(w, room, "lyingBaltAnimation", kBeltRestPosition, kBeltRestEuler);
    const Color strap = rgb(40, 30, 25);
    make_box(w, belt, "Strap_Front", {0, 0, -22}, {52, 6, 3}, "mat_belt", strap);
    make_box(w, belt, "Strap_Back", {0, 0, 22}, {52, 6, 3}, "mat_belt", strap);
    make_box(w, belt, "Strap_Left", {-25, 0, 0}, {3, 6, 44}, "mat_belt", strap);
    make_box(w, belt, "Strap_Right", {25, 0, 0}, {3, 6, 44}, "mat_belt", strap);
    make_box(w, belt, "Buckle", {0, 0, -24}, {10, 8, 2}, "mat_metal", rgb(200, 200, 205));
    make_box(w, belt, "Sensor", {0, 4, -24}, {6, 4, 4}, "mat_led_green", rgb(40, 230, 90));
    engine::TweenSettings strapping;
    strapping.id = "Belt_Strap";
    strapping.property = engine::TweenProperty::LocalPosition;
    strapping.from = Vec3{0, 45, 0};
    strapping.to = Vec3{0, 10, 0};  // the attached place under the person's belt anchor
    strapping.duration = 0.5f;
    strapping.ease = engine::Ease::OutQuad;
    strapping.autoplay = false;
    belt->add<engine::Tween>(strapping);
    game.lyingBaltAnimation = belt;
}

// The jail bars above the line-up: the game slides the parent along the
// line-up to the accused, then plays the drop of its first child.
void build_jail(engine::World& w, GameObject* line_up, ZEV_GameManager& game) {
    GameObject* jail = make_node(w, line_up, "jailParent", {-60, 0, 0});
    GameObject* bars = make_node(w, jail, "JailBars", {0, 700, 0});
    const Color iron = rgb(50, 50, 55);
    for (int i = 0; i < 7; ++i)
        make_box(w, bars, "Bar_" + std::to_string(i), {0, 120, -45.0f + 15.0f * i}, {4, 240, 4}, "mat_iron",
                 iron);
    make_box(w, bars, "Rail_Top", {0, 238, 0}, {6, 6, 96}, "mat_iron", iron);
    make_box(w, bars, "Rail_Bottom", {0, 3, 0}, {6, 6, 96}, "mat_iron", iron);
    engine::TweenSettings shut;
    shut.id = "Jail_Shut";
    shut.property = engine::TweenProperty::LocalPosition;
    shut.to = {0, 0, 0};
    shut.duration = 0.35f;
    shut.ease = engine::Ease::InQuad;
    shut.autoplay = false;
    bars->add<engine::Tween>(shut);
    game.jailParent = jail;
}

// A strike object of the confession: its default clip swings it at the seated
// person. `reach` is how far the weapon sticks out ahead of its own origin
// (along +X, towards the chair): the swing ends with that edge on the face, never inside it.
GameObject* build_strike_object(engine::World& w, GameObject* parent, const char* name, const char* clip,
                                float length, float height, float side, float reach) {
    constexpr float kSwing = 45.0f;
    const float face = kWeaponsToChair - kFaceFrontOfBody;  // the seated face, in the weapons' space
    const Vec3 position{face - reach - kSwing, height, side};
    GameObject* o = make_node(w, parent, name, position);
    auto* anim = o->add<engine::Animation>();
    anim->add_clip({clip, length, false, 1.0f, [position, length](GameObject& g, float t) {
                        // Out to the person and back: +X is towards the chair.
                        const float swing = std::sin(std::clamp(t / length, 0.0f, 1.0f) * 3.14159265f);
                        g.transform().position = position + Vec3{kSwing * swing, 0, 0};
                    }});
    anim->default_clip = clip;
    anim->play_automatically = false;
    return o;
}

// The weapons shown in front of the chair during a confession, one child per
// weapon in strip order: fists, the bat, the shock device, the hammer.
void build_confession_weapons(engine::World& w, GameObject* room, ZEV_GameManager& game) {
    GameObject* weapons =
        make_node(w, room, "confessWeaponParentObj", kChairPosition - Vec3{kWeaponsToChair, 0, 0});
    const Color skin = rgb(230, 185, 150);

    GameObject* fists = make_node(w, weapons, "Fists");
    GameObject* left =
        build_strike_object(w, fists, "leftHand", contract::strike::LEFT_PUNCH, 0.4f, 122, 10, 8);
    make_box(w, left, "Fist", {0, 0, 0}, {16, 14, 14}, "mat_skin_hand", skin);
    GameObject* right =
        build_strike_object(w, fists, "rightHand", contract::strike::RIGHT_PUNCH, 0.4f, 122, -10, 8);
    make_box(w, right, "Fist", {0, 0, 0}, {16, 14, 14}, "mat_skin_hand", skin);

    GameObject* bat =
        build_strike_object(w, weapons, "weaponHit", contract::strike::WEAPON_HIT, 0.6f, 120, 0, 45);
    make_box(w, bat, "Bat", {10, 0, 0}, {70, 8, 8}, "mat_dark_wood", rgb(120, 80, 45), {0, 0, 20});

    GameObject* shock =
        build_strike_object(w, weapons, "ShockHit", contract::strike::SHOCK_HAND, 0.8f, 110, 0, 22);
    make_box(w, shock, "Device", {0, 0, 0}, {30, 12, 12}, "mat_black", rgb(20, 20, 25));
    make_box(w, shock, "Prong_Top", {18, 3, 0}, {8, 2, 2}, "mat_metal", rgb(200, 200, 205));
    make_box(w, shock, "Prong_Bottom", {18, -3, 0}, {8, 2, 2}, "mat_metal", rgb(200, 200, 205));

    GameObject* hammer =
        build_strike_object(w, weapons, "HammerHit", contract::strike::WEAPON_HIT, 0.6f, 125, 0, 29);
    make_box(w, hammer, "Handle", {0, 0, 0}, {50, 5, 5}, "mat_dark_wood", rgb(120, 80, 45));
    make_box(w, hammer, "Head", {24, 0, 0}, {10, 14, 24}, "mat_metal", rgb(160, 160, 165));

    // Only the selected weapon shows; the fists are selected when a level starts.
    for (size_t i = 1; i < weapons->child_count(); ++i) weapons->child(i)->set_active(false);
    weapons->set_active(false);
    game.confessWeaponParentObj = weapons;
}

// Sparks at the seated person while the shock device is used.
void build_shock_effect(engine::World& w, GameObject* room, ZEV_GameManager& game) {
    GameObject* sparks = make_node(w, room, "shockParticle", kChairPosition + Vec3{0, 95, 0});
    engine::ParticleSettings s;
    s.duration = 1.5f;
    s.loop = true;
    s.play_on_awake = false;
    s.rate_over_time = 120;
    s.burst_count = 30;
    s.start_lifetime = 0.3f;
    s.lifetime_variation = 0.1f;
    s.start_speed = 150;
    s.speed_variation = 50;
    s.start_size = 5;
    s.size_variation = 2;
    s.start_color = {1.0f, 1.0f, 0.7f, 1.0f};
    s.end_color = {0.4f, 0.6f, 1.0f, 0.0f};
    s.gravity = {0, -200, 0};
    s.cone_angle = 180;
    s.emit_radius = 25;
    sparks->add<engine::ParticleSystem>(s);
    // Blue-white flashes of the current round the chest, big and brief.
    GameObject* arcs = make_node(w, sparks, "Arcs");
    engine::ParticleSettings a = s;
    a.rate_over_time = 30;
    a.burst_count = 6;
    a.start_lifetime = 0.12f;
    a.lifetime_variation = 0.04f;
    a.start_speed = 20;
    a.speed_variation = 10;
    a.start_size = 14;
    a.size_variation = 5;
    a.start_color = {0.75f, 0.85f, 1.0f, 0.95f};
    a.end_color = {0.3f, 0.5f, 1.0f, 0.0f};
    a.gravity = {0, 0, 0};
    a.emit_radius = 22;
    a.play_on_awake = true;  // the game plays the sparks; the flashes come with them being shown
    arcs->add<engine::ParticleSystem>(a);
    sparks->set_active(false);
    game.shockParticle = sparks;
}

EnvironmentParts build_interrogation_room(engine::World& w, GameObject* root, ZEV_GameManager& game) {
    EnvironmentParts parts;
    GameObject* room = make_node(w, root, "InterrogationRoom", kInterrogationRoomPosition);
    build_room_shell(w, room);
    parts.line_up = make_node(w, room, "LineUp", kLineUpPosition);
    build_jail(w, parts.line_up, game);
    build_chair(w, room);
    build_detector(w, room, game);
    build_belt(w, room, game);
    build_confession_weapons(w, room, game);
    build_shock_effect(w, room, game);
    parts.interrogation_room = room;
    return parts;
}

}  // namespace

std::vector<std::string> clue_pictures_of(int environment) {
    std::vector<std::string> out;
    if (environment < 0 || environment >= kCrimeScenes) return out;
    const CrimeSceneClues& clues = crime_scene_clues()[static_cast<size_t>(environment)];
    const int count = kCluePictures[static_cast<size_t>(environment)];
    for (int i = 0; i < count; ++i) out.emplace_back(clues.items[static_cast<size_t>(i)].picture);
    return out;
}

EnvironmentParts build_environments(engine::World& w, const LevelData& catalogue,
                                    EnvironmentManager& environments, ZEV_GameManager& game) {
    GameObject* root = w.create("Environments");
    environments.environmentObjects.clear();
    for (int e = 0; e < kCrimeScenes; ++e)
        environments.environmentObjects.emplace_back(build_crime_scene(w, root, e, catalogue));
    const EnvironmentParts parts = build_interrogation_room(w, root, game);
    // The last entry is the interrogation room, never a crime scene.
    environments.environmentObjects.emplace_back(parts.interrogation_room);

    for (int e = 0; e < kCrimeScenes; ++e)
        game.*ZEV_GameManager::kCluesOfScene[static_cast<size_t>(e)] = clue_pictures_of(e);
    return parts;
}

}  // namespace content::scene
