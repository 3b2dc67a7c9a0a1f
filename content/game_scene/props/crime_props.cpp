#include "content/game_scene/props/crime_props.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "content/game_scene/props/mesh_builder.hpp"
#include "content/game_scene/props/textures.hpp"
#include "content/game_scene/scene_builder_util.hpp"
#include "content/game_scene/scene_layout.hpp"
#include "engine/world.hpp"

namespace content::scene {

namespace {

constexpr Color kMetal = rgb(160, 160, 165);
constexpr Color kDarkMetal = rgb(60, 62, 68);
constexpr Color kBlack = rgb(22, 22, 26);
constexpr Color kWhite = rgb(240, 240, 235);
constexpr Color kCardboard = rgb(185, 140, 85);
constexpr Color kBlood = rgb(120, 10, 15);

// A plain wooden dining chair, standing on its legs at the origin.
void chair_shape(MeshBuilder& m, Color wood) {
    m.box({0, 45, 0}, {44, 5, 42}, wood);
    m.box({0, 80, 19}, {44, 60, 4}, wood);
    for (int i = 0; i < 4; ++i) m.box({i % 2 ? 19.0f : -19.0f, 21, i / 2 ? 18.0f : -18.0f}, {4, 43, 4}, wood);
}

}  // namespace

// A yellow evidence tent with its number, standing on the floor beside a find.
void evidence_marker(engine::World& w, GameObject* parent, int number, engine::Vec2 at, float yaw) {
    GameObject* tent =
        make_node(w, parent, "EvidenceMarker_" + std::to_string(number), {at.x, 0, at.y}, {0, yaw, 0});
    const std::string texture = evidence_marker_texture(number);
    auto face = texture_material(w, "mat_" + texture, texture);
    make_box(w, tent, "Front", {0, 8, -4}, {16, 17, 1.2f}, face, {28, 0, 0});
    make_box(w, tent, "Back", {0, 8, 4}, {16, 17, 1.2f}, face, {-28, 0, 0});
}

// A band of police tape from a to b (x, y, z), turned to lie flat across the gap.
void police_tape(engine::World& w, GameObject* parent, const std::string& name, Vec3 a, Vec3 b) {
    const Vec3 d = b - a;
    const float length = d.length();
    const float yaw = std::atan2(d.x, d.z) * engine::kRadToDeg;
    const float pitch = -std::asin(d.y / std::max(length, 1e-3f)) * engine::kRadToDeg;
    auto stripes = texture_material(w, std::string("mat_") + kPoliceTapeTexture, kPoliceTapeTexture);
    stripes->set_main_texture_scale({std::max(1.0f, length / 40.0f), 1});
    make_box(w, parent, name, (a + b) * 0.5f, {0.6f, 7, length}, stripes, {pitch, yaw, 0});
}

// --- the murder: a party evening in the living room ---------------------------

void dress_murder_scene(engine::World& w, GameObject* room) {
    // Tape across the door the police came in by.
    const float door_x = -kCrimeFloorHalfX + 3;
    police_tape(w, room, "PoliceTape_0", {door_x, 150, 108}, {door_x, 50, 192});
    police_tape(w, room, "PoliceTape_1", {door_x, 50, 108}, {door_x, 150, 192});

    // The fuse box whose switch was thrown, its little door hanging open.
    make_prop(w, room, "FuseBox", {-kCrimeFloorHalfX + 1, 150, -40}, {}, "prop_fuse_box", [](MeshBuilder& m) {
        m.box({4, 0, 0}, {8, 44, 34}, rgb(200, 200, 195));
        m.box({8.5f, 0, 0}, {1, 38, 28}, kDarkMetal);
        for (int i = 0; i < 4; ++i)
            m.box({9.5f, 8.0f - 8.0f * static_cast<float>(i % 2), -9.0f + 6.0f * static_cast<float>(i)},
                  {2, 6, 3}, i == 2 ? rgb(220, 40, 40) : kBlack);
        m.box({20, 0, -24}, {1, 42, 30}, rgb(200, 200, 195), {0, -70, 0});  // the door, open
    });

    // A bookcase against the right wall.
    make_prop(w, room, "Bookcase", {kCrimeFloorHalfX - 22, 0, 60}, {0, 90, 0}, "prop_bookcase",
              [](MeshBuilder& m) {
                  const Color wood = rgb(110, 72, 40);
                  m.box({0, 90, 18}, {120, 180, 4}, wood);
                  m.box({-58, 90, 0}, {4, 180, 36}, wood);
                  m.box({58, 90, 0}, {4, 180, 36}, wood);
                  for (int s = 0; s < 5; ++s) m.box({0, 2.0f + 44.0f * s, 0}, {120, 4, 36}, wood);
                  for (int s = 0; s < 4; ++s) {
                      MeshBuilder& shelf = m;
                      // Rows of books along the shelf (books run along X here).
                      float x = -54;
                      for (int i = 0; i < 12 - s; ++i) {
                          const float thick = 5.0f + static_cast<float>((i * 7 + s) % 4);
                          const float tall = 24.0f + static_cast<float>((i * 5 + s * 3) % 12);
                          static const std::array<Color, 6> covers = {rgb(150, 40, 40), rgb(40, 80, 140),
                                                                      rgb(50, 110, 60), rgb(190, 150, 60),
                                                                      rgb(90, 50, 100), rgb(210, 205, 190)};
                          shelf.box({x + thick / 2, 4.0f + 44.0f * s + tall / 2, 2}, {thick, tall, 26},
                                    covers[static_cast<size_t>(i + s * 2) % covers.size()]);
                          x += thick + 0.6f;
                      }
                  }
                  m.box({40, 4.0f + 44.0f * 4 + 8, 0}, {14, 16, 14}, rgb(230, 230, 220));  // a vase on top
              });

    // A chair knocked over in the struggle, and the glass that fell with it.
    make_prop(w, room, "FallenChair", {-130, 22, -60}, {0, 35, 90}, "prop_dining_chair",
              [](MeshBuilder& m) { chair_shape(m, rgb(140, 95, 55)); });
    make_prop(w, room, "BrokenGlass", {-95, 0.6f, -20}, {}, "prop_broken_glass", [](MeshBuilder& m) {
        const Color glass = rgb(190, 225, 235);
        m.puddle({0, 0, 0}, 9, 0.25f, rgb(140, 30, 60));  // spilled red wine
        m.wedge({-6, 1.5f, 3}, {5, 3, 7}, glass, {0, 30, 0});
        m.wedge({7, 1, -4}, {4, 2, 6}, glass, {0, -50, 0});
        m.cylinder({2, 0, 9}, 3, 3.5f, 6, glass, 8, {90, 0, 0});
    });

    // Blood under the victim's head.
    make_prop(w, room, "BloodPool", {50, 0.7f, 18}, {0, 20, 0}, "prop_blood_pool", [](MeshBuilder& m) {
        m.puddle({0, 0, 0}, 22, 0.3f, kBlood);
    });

    // The party: a bottle and glasses on the coffee table, a framed picture knocked crooked.
    make_prop(w, room, "PartyBottles", {-55, 42.5f, 165}, {}, "prop_party_bottles", [](MeshBuilder& m) {
        const Color bottle = rgb(40, 90, 50);
        m.cylinder({0, 0, 0}, 4, 4, 20, bottle, 8);
        m.cylinder({0, 20, 0}, 4, 1.5f, 6, bottle, 8);
        m.cylinder({0, 26, 0}, 1.5f, 1.5f, 5, bottle, 6);
        m.cylinder({-18, 0, 12}, 3, 3.5f, 9, rgb(200, 230, 240), 8);
    });
    make_prop(w, room, "CrookedPicture", {-120, 160, kCrimeFloorHalfZ - 2}, {0, 0, 12}, "prop_picture_frame",
              [](MeshBuilder& m) {
                  m.box({0, 0, 0}, {70, 50, 3}, rgb(150, 110, 50));
                  m.box({0, 0, -1.8f}, {60, 40, 1}, rgb(90, 130, 170));
                  m.box({-10, -8, -2.4f}, {30, 12, 1}, rgb(70, 120, 60));  // a painted hill
              });

    // The numbered markers beside the finds.
    evidence_marker(w, room, 1, {150, -40}, -20);
    evidence_marker(w, room, 2, {-25, 60}, 15);
    evidence_marker(w, room, 3, {-115, -185}, 40);
    evidence_marker(w, room, 4, {105, 195}, -35);
    evidence_marker(w, room, 5, {-150, -25}, 10);
}

// --- the robbery: the corner shop at night --------------------------------------

void dress_robbery_scene(engine::World& w, GameObject* room) {
    // The security camera, turned to face the wall.
    make_prop(w, room, "SecurityCamera", {kCrimeFloorHalfX - 12, 225, kCrimeFloorHalfZ - 12}, {0, 20, 0},
              "prop_security_camera", [](MeshBuilder& m) {
                  m.box({0, 12, 0}, {4, 24, 4}, kDarkMetal);  // the arm from the ceiling corner
                  m.box({0, 0, 6}, {16, 14, 30}, kWhite, {-15, 0, 0});
                  m.cylinder({0, 4, 22}, 5, 5, 4, kBlack, 10, {75, 0, 0});  // the lens, at the wall
                  m.box({0, -6, 8}, {2, 2, 2}, rgb(220, 30, 30));           // its recording light
              });

    // The safe behind the counter, door swung wide and the shelves bare.
    make_prop(w, room, "OpenSafe", {60, 0, 315}, {}, "prop_open_safe", [](MeshBuilder& m) {
        const Color steel = rgb(75, 80, 90);
        m.box({0, 40, 5}, {70, 80, 4}, steel);      // back
        m.box({-33, 40, -15}, {4, 80, 44}, steel);  // sides
        m.box({33, 40, -15}, {4, 80, 44}, steel);
        m.box({0, 78, -15}, {70, 4, 44}, steel);
        m.box({0, 2, -15}, {70, 4, 44}, steel);
        m.box({0, 40, -15}, {62, 2, 40}, rgb(50, 52, 58));              // the empty shelf
        m.box({-50, 40, -55}, {4, 76, 64}, steel, {0, -55, 0});         // the door, open
        m.cylinder({-48, 40, -75}, 7, 7, 3, kMetal, 12, {90, -55, 0});  // its dial
    });

    // Goods thrown off the shelves.
    make_prop(w, room, "ScatteredGoods", {0, 0, 0}, {}, "prop_scattered_goods", [](MeshBuilder& m) {
        const Color cans = rgb(200, 60, 50), cereal = rgb(230, 190, 60), milk = rgb(235, 240, 245);
        m.cylinder({-185, 4, -40}, 4, 4, 11, cans, 8, {90, 30, 0});
        m.cylinder({-170, 4, -20}, 4, 4, 11, cans, 8, {90, -60, 0});
        m.box({-190, 6, 60}, {20, 12, 30}, cereal, {0, 25, 0});
        m.box({185, 6, -120}, {22, 12, 30}, rgb(80, 140, 210), {0, -35, 0});
        m.box({170, 5, 120}, {12, 10, 20}, milk, {0, 70, 90});
        m.cylinder({195, 4, 60}, 4, 4, 11, cans, 8, {90, 80, 0});
        m.puddle({170, 0.6f, 138}, 14, 0.3f, milk);
    });

    // Delivery boxes stacked by the back door.
    make_prop(w, room, "DeliveryBoxes", {-60, 0, 310}, {0, 8, 0}, "prop_delivery_boxes", [](MeshBuilder& m) {
        m.box({0, 20, 0}, {50, 40, 40}, kCardboard);
        m.box({2, 55, 2}, {44, 30, 36}, rgb(170, 125, 75), {0, 12, 0});
        m.box({0, 41, -20.5f}, {50, 4, 1}, rgb(220, 215, 200));  // packing tape
        m.box({48, 15, -8}, {36, 30, 30}, kCardboard, {0, -20, 0});
    });

    // The shop front's glass door lies smashed across the entrance.
    make_prop(w, room, "SmashedDoorGlass", {-20, 0.6f, -290}, {}, "prop_smashed_glass", [](MeshBuilder& m) {
        const Color glass = rgb(175, 215, 230);
        for (int i = 0; i < 9; ++i) {
            const float a = static_cast<float>(i) * 2.4f;
            m.wedge({30.0f * std::sin(a), 0.8f, 22.0f * std::cos(a * 1.3f)},
                    {6.0f + static_cast<float>(i % 3) * 3, 1.6f, 9.0f + static_cast<float>(i % 4) * 2}, glass,
                    {0, 40.0f * static_cast<float>(i), 0});
        }
    });

    // A sale sign and a clock on the back wall.
    make_prop(
        w, room, "WallClock", {150, 200, kCrimeFloorHalfZ - 2}, {}, "prop_wall_clock", [](MeshBuilder& m) {
            m.cylinder({0, 0, -2.5f}, 20, 20, 3, kWhite, 16, {90, 0, 0});  // the face, in front of its rim
            m.cylinder({0, 0, -1}, 22, 22, 2, kBlack, 16, {90, 0, 0});
            m.box({0, 7, -3.5f}, {2, 14, 1}, kBlack);  // the hands: a quarter past two
            m.box({5, 0, -3.5f}, {10, 2, 1}, kBlack, {0, 0, -30});
        });
    auto sign = texture_material(w, std::string("mat_") + kSaleSignTexture, kSaleSignTexture);
    make_box(w, room, "SaleSign", {-20, 200, kCrimeFloorHalfZ - 2}, {90, 45, 2}, sign);
}

// --- the data theft: the boss's office at lunchtime -----------------------------

void dress_data_theft_scene(engine::World& w, GameObject* room) {
    // Papers pulled from the files and dropped across the floor.
    make_prop(w, room, "ScatteredPapers", {0, 0.6f, 0}, {}, "prop_scattered_papers", [](MeshBuilder& m) {
        const std::array<engine::Vec2, 9> spots = {{{-215, 200},
                                                    {-175, 95},
                                                    {-140, 300},
                                                    {-60, 90},
                                                    {30, 40},
                                                    {-30, -60},
                                                    {160, 40},
                                                    {70, -80},
                                                    {-200, 120}}};
        for (size_t i = 0; i < spots.size(); ++i)
            m.box({spots[i].x, 0.3f * static_cast<float>(i % 3), spots[i].y}, {21, 0.5f, 29},
                  i % 4 == 3 ? rgb(250, 235, 150) : rgb(245, 245, 240),
                  {0, 37.0f * static_cast<float>(i), 0});
    });

    // The filing cabinet's drawers pulled open.
    make_prop(w, room, "OpenDrawers", {-215, 0, 270}, {}, "prop_open_drawers", [](MeshBuilder& m) {
        m.box({0, 100, 0}, {46, 26, 40}, rgb(150, 150, 155));
        m.box({0, 112, 0}, {40, 2, 34}, rgb(230, 225, 210));  // files in it
        m.box({0, 60, 8}, {46, 26, 24}, rgb(150, 150, 155));
        m.box({0, 100, -20}, {30, 6, 2}, kDarkMetal);  // handles
        m.box({0, 60, -5}, {30, 6, 2}, kDarkMetal);
    });

    // A laptop left open on the other desk, and a whiteboard with the quarter's figures.
    make_prop(w, room, "Laptop", {-165, 76, 145}, {0, 10, 0}, "prop_laptop", [](MeshBuilder& m) {
        m.box({0, 1, 0}, {34, 2, 24}, rgb(120, 120, 130));
        m.box({0, 12, 12}, {34, 22, 1.5f}, rgb(120, 120, 130), {-15, 0, 0});
        m.box({0, 12, 11}, {31, 19, 0.5f}, rgb(200, 40, 40), {-15, 0, 0});  // locked out: a red screen
    });
    make_prop(
        w, room, "Whiteboard", {-kCrimeFloorHalfX + 1, 150, -60}, {0, 90, 0}, "prop_whiteboard",
        [](MeshBuilder& m) {
            // Its own +Z faces the room: the frame, then the board, then the ink.
            m.box({0, 0, 0.75f}, {164, 94, 1.5f}, kMetal);
            m.box({0, 0, 1.5f}, {160, 90, 1.5f}, kWhite);
            // A falling line chart.
            const std::array<engine::Vec2, 5> chart = {{{-60, 25}, {-30, 10}, {0, 18}, {30, -5}, {60, -25}}};
            for (size_t i = 0; i + 1 < chart.size(); ++i) {
                const engine::Vec2 a = chart[i], b = chart[i + 1];
                const float len = std::hypot(b.x - a.x, b.y - a.y);
                const float angle = std::atan2(b.y - a.y, b.x - a.x) * engine::kRadToDeg;
                m.box({(a.x + b.x) / 2, (a.y + b.y) / 2, 2.4f}, {len, 2.5f, 0.3f}, rgb(200, 40, 40),
                      {0, 0, angle});
            }
        });

    // A loose network cable from the open server cabinet to where a stick was plugged in.
    make_prop(w, room, "LooseCable", {150, 0.8f, 240}, {}, "prop_loose_cable", [](MeshBuilder& m) {
        const std::array<engine::Vec2, 5> path = {{{30, 30}, {10, 10}, {-20, 5}, {-35, -25}, {-60, -30}}};
        for (size_t i = 0; i + 1 < path.size(); ++i) {
            const engine::Vec2 a = path[i], b = path[i + 1];
            const float len = std::hypot(b.x - a.x, b.y - a.y);
            const float yaw = std::atan2(b.x - a.x, b.y - a.y) * engine::kRadToDeg;
            m.box({(a.x + b.x) / 2, 0, (a.y + b.y) / 2}, {1.6f, 1.6f, len + 1}, rgb(40, 110, 200),
                  {0, yaw, 0});
        }
    });
    make_prop(w, room, "WaterCooler", {215, 0, 140}, {}, "prop_water_cooler", [](MeshBuilder& m) {
        m.box({0, 50, 0}, {34, 100, 34}, kWhite);
        m.cylinder({0, 100, 0}, 14, 14, 40, rgb(150, 200, 235), 10);
        m.box({0, 70, -18}, {6, 6, 4}, rgb(40, 110, 200));
    });
}

// --- the accident: a hit and run at the crossing -------------------------------

void dress_accident_scene(engine::World& w, GameObject* room) {
    // The cyclist's bicycle, thrown down beside the crossing.
    make_prop(w, room, "FallenBicycle", {60, 4, -120}, {0, 60, 85}, "prop_bicycle", [](MeshBuilder& m) {
        const Color frame = rgb(40, 160, 80);
        m.ring({0, 0, -40}, 26, 30, 3, kBlack, 14, {0, 90, 0});
        m.ring({0, 0, 40}, 26, 30, 3, kBlack, 14, {0, 90, 0});
        m.box({0, 22, 0}, {3, 3, 70}, frame);
        m.box({0, 10, -20}, {3, 3, 48}, frame, {-30, 0, 0});
        m.box({0, 22, 30}, {3, 48, 3}, frame, {-15, 0, 0});
        m.box({0, 44, 34}, {40, 3, 3}, kDarkMetal);  // handlebars
        m.box({0, 38, -26}, {10, 4, 20}, kBlack);    // saddle
    });

    // The skid from the crossing to where the red car stopped.
    for (int side = 0; side < 2; ++side) {
        const float x = side == 0 ? -75.0f : -35.0f;
        make_prop(w, room, side == 0 ? "SkidTrail_Left" : "SkidTrail_Right", {x, 0.35f, -120}, {0, -8, 0},
                  "prop_skid_trail", [](MeshBuilder& m) {
                      for (int i = 0; i < 6; ++i)
                          m.box({static_cast<float>(i) * 1.5f, 0, static_cast<float>(i) * 22.0f},
                                {9, 0.4f, 21}, {0.08f, 0.08f, 0.09f, 1},
                                {0, 3.0f * static_cast<float>(i % 2), 0});
                  });
    }

    // A warning triangle behind the red car.
    make_prop(w, room, "WarningTriangle", {-120, 0, -30}, {0, 20, 0}, "prop_warning_triangle",
              [](MeshBuilder& m) {
                  const Color red = rgb(220, 30, 30);
                  m.box({0, 12, 0}, {3, 26, 3}, red, {0, 0, -30});
                  m.box({13, 12, 0}, {3, 26, 3}, red, {0, 0, 30});
                  m.box({6.5f, 1.5f, 0}, {28, 3, 3}, red);
                  m.box({6.5f, 0.5f, 6}, {3, 1, 14}, kDarkMetal);
              });

    // A police car across the street beyond the scene, on the road's far end.
    auto asphalt = texture_material(w, std::string("mat_") + kAsphaltTexture, kAsphaltTexture);
    make_box(w, room, "RoadBeyond", {0, -1, kCrimeFloorHalfZ + 90}, {300, 2, 180}, asphalt);
    make_prop(w, room, "PoliceCar", {-20, 0, kCrimeFloorHalfZ + 75}, {0, 90, 0}, "prop_police_car",
              [](MeshBuilder& m) {
                  const Color blue = rgb(30, 50, 120);
                  m.box({0, 33, 0}, {86, 36, 180}, kWhite);
                  m.box({0, 33, 0}, {87, 12, 120}, blue);  // the band along its sides
                  m.box({0, 64, -10}, {76, 30, 90}, kWhite);
                  m.box({0, 64, -10}, {78, 22, 70}, rgb(120, 160, 190));  // windows
                  m.box({-15, 82, -10}, {28, 8, 14}, rgb(40, 90, 250));   // light bar
                  m.box({15, 82, -10}, {28, 8, 14}, rgb(240, 40, 40));
                  for (int i = 0; i < 4; ++i)
                      m.cylinder({i % 2 ? 44.0f : -44.0f, 15, i / 2 ? 58.0f : -58.0f}, 15, 15, 8, kBlack, 12,
                                 {0, 0, i % 2 ? -90.0f : 90.0f});
              });

    // The baker's shop front on the left and houses on the right frame the street.
    make_prop(w, room, "Bakery", {-kCrimeFloorHalfX - 5, 0, 230}, {}, "prop_bakery_front",
              [](MeshBuilder& m) {
                  m.box({0, 130, 0}, {10, 260, 240}, rgb(215, 190, 150));
                  m.box({5.5f, 90, 10}, {1, 80, 130}, rgb(160, 205, 230));  // shop window
                  m.box({5.5f, 80, -90}, {1, 160, 44}, rgb(110, 70, 40));   // its door
                  for (int i = 0; i < 8; ++i)                               // the striped awning
                      m.box({22, 200, -105.0f + 30.0f * static_cast<float>(i)}, {40, 3, 30},
                            i % 2 ? kWhite : rgb(200, 50, 50), {0, 0, -20});
                  m.box({5.5f, 235, 0}, {1, 30, 160}, rgb(120, 70, 35));  // the name board
                  m.ball({7, 235, 0}, {2, 12, 22}, rgb(225, 170, 90));    // a loaf painted on it
              });
    make_prop(w, room, "Houses", {kCrimeFloorHalfX + 5, 0, 0}, {}, "prop_house_fronts", [](MeshBuilder& m) {
        const std::array<Color, 3> walls = {rgb(180, 120, 100), rgb(170, 180, 195), rgb(200, 190, 140)};
        for (int h = 0; h < 3; ++h) {
            const float z = -230.0f + 230.0f * static_cast<float>(h);
            m.box({0, 130, z}, {10, 260, 226}, walls[static_cast<size_t>(h)]);
            for (int f = 0; f < 2; ++f)
                for (int k = 0; k < 2; ++k)
                    m.box({-5.5f, 90.0f + 100.0f * static_cast<float>(f),
                           z - 50.0f + 100.0f * static_cast<float>(k)},
                          {1, 50, 40}, rgb(140, 185, 215));
        }
    });

    // The traffic light at the crossing, showing red to the traffic.
    make_prop(w, room, "TrafficLight", {175, 13, -300}, {}, "prop_traffic_light", [](MeshBuilder& m) {
        m.cylinder({0, 0, 0}, 3, 3, 160, kDarkMetal, 8);
        m.box({0, 180, 0}, {20, 54, 14}, kBlack);
        m.ball({0, 196, -7.5f}, {6, 6, 2}, rgb(255, 40, 30));
        m.ball({0, 180, -7.5f}, {6, 6, 2}, rgb(90, 70, 20));
        m.ball({0, 164, -7.5f}, {6, 6, 2}, rgb(20, 70, 30));
    });
}

}  // namespace content::scene
