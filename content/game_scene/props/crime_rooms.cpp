#include "content/game_scene/props/crime_rooms.hpp"

#include <cmath>
#include <iterator>
#include <string>

#include "content/game_scene/props/crime_props.hpp"
#include "content/game_scene/props/mesh_builder.hpp"
#include "content/game_scene/scene_builder_util.hpp"
#include "content/game_scene/scene_layout.hpp"
#include "engine/world.hpp"

namespace content::scene {

namespace {

constexpr Color kWood = rgb(120, 80, 45);
constexpr Color kDarkWood = rgb(75, 48, 28);
constexpr Color kWhite = rgb(240, 240, 235);
constexpr Color kBlack = rgb(22, 22, 26);
constexpr Color kBrass = rgb(200, 165, 70);
constexpr Color kSoot = rgb(30, 28, 26);

void dining_chair(MeshBuilder& m, Vec3 at, float yaw, Color wood) {
    m.box(at + Vec3{0, 45, 0}, {40, 5, 40}, wood, {0, yaw, 0});
    const float s = yaw == 0 ? 1.0f : -1.0f;
    m.box(at + Vec3{0, 80, s * 18}, {40, 60, 4}, wood, {0, yaw, 0});
    for (int i = 0; i < 4; ++i)
        m.box(at + Vec3{i % 2 ? 17.0f : -17.0f, 21, i / 2 ? 17.0f : -17.0f}, {4, 43, 4}, wood);
}

// A picture on the back wall: a gilt frame round a canvas of one colour.
void wall_picture(MeshBuilder& m, Vec3 at, float w, float h, Color canvas) {
    m.box(at, {w, h, 3}, kBrass);
    m.box(at + Vec3{0, 0, -1.8f}, {w - 12, h - 12, 1}, canvas);
}

}  // namespace

void dress_dining_room(engine::World& w, GameObject* room) {
    // The long table, laid for six, with the host's chair pushed back at its head.
    make_prop(w, room, "DiningTable", {0, 0, 70}, {}, "prop_dining_table", [](MeshBuilder& m) {
        m.box({0, 74, 0}, {110, 5, 240}, kWood);
        m.box({0, 76.8f, 0}, {100, 0.6f, 230}, kWhite);  // the cloth
        for (int i = 0; i < 4; ++i)
            m.box({i % 2 ? 48.0f : -48.0f, 36, i / 2 ? 110.0f : -110.0f}, {6, 72, 6}, kWood);
        for (int i = 0; i < 3; ++i)
            for (float side : {-1.0f, 1.0f}) {
                const float z = -70.0f + 70.0f * static_cast<float>(i);
                m.cylinder({side * 32, 77.5f, z}, 9, 9, 1, kWhite, 12);  // plate
                m.cylinder({side * 32 - side * 10, 77.5f, z + 14}, 2.5f, 3, 12, rgb(190, 220, 235),
                           8);  // glass
            }
        m.cylinder({0, 77, -20}, 3, 3, 24, rgb(240, 230, 200), 8);  // candles
        m.cylinder({0, 77, 40}, 3, 3, 24, rgb(240, 230, 200), 8);
        m.ball({0, 84, 10}, {14, 7, 10}, rgb(190, 120, 60));  // the roast, untouched
    });
    make_prop(w, room, "DiningChairs", {0, 0, 70}, {}, "prop_dining_chairs", [](MeshBuilder& m) {
        for (int i = 0; i < 3; ++i) {
            const float z = -70.0f + 70.0f * static_cast<float>(i);
            dining_chair(m, {-78, 0, z}, 90, kDarkWood);
            dining_chair(m, {78, 0, z}, -90, kDarkWood);
        }
        dining_chair(m, {0, 0, -175}, 0, kDarkWood);  // the host's, pushed back
    });
    // The sideboard with the decanter, and a picture of the host over it.
    make_prop(w, room, "Sideboard", {60, 0, kCrimeFloorHalfZ - 25}, {}, "prop_sideboard", [](MeshBuilder& m) {
        m.box({0, 40, 0}, {160, 80, 45}, kDarkWood);
        m.cylinder({-40, 80, 0}, 7, 4, 26, rgb(150, 30, 50), 10);  // decanter
        wall_picture(m, {0, 170, 20}, 90, 70, rgb(70, 90, 120));
    });
    // The host fell from his chair: the chalk outline by the head of the table.
    make_prop(w, room, "Outline", {0, 0.7f, -240}, {}, "prop_dining_outline", [](MeshBuilder& m) {
        const Color chalk = rgb(245, 245, 245);
        m.ring({0, 0, 30}, 10, 13, 0.5f, chalk, 14, {90, 0, 0});
        m.box({0, 0, -5}, {3, 0.5f, 46}, chalk);
        m.box({-16, 0, 0}, {30, 0.5f, 3}, chalk, {0, 30, 0});
        m.box({16, 0, 0}, {30, 0.5f, 3}, chalk, {0, -30, 0});
    });
    make_box(w, room, "Window", {-kCrimeFloorHalfX + 1, 150, 120}, {4, 100, 140}, "mat_window",
             rgb(60, 70, 110));
    // The drinks trolley the glasses were poured from, a bottle short.
    make_prop(
        w, room, "DrinksTrolley", {200, 0, -250}, {0, -10, 0}, "prop_drinks_trolley", [](MeshBuilder& m) {
            m.box({0, 70, 0}, {50, 4, 80}, kBrass);
            m.box({0, 25, 0}, {50, 4, 80}, kBrass);
            for (int i = 0; i < 4; ++i)
                m.box({i % 2 ? 22.0f : -22.0f, 36, i / 2 ? 37.0f : -37.0f}, {3, 72, 3}, kBrass);
            for (int i = 0; i < 3; ++i)
                m.cylinder(
                    {-10.0f + 10.0f * static_cast<float>(i), 72, -20.0f + 12.0f * static_cast<float>(i)}, 4,
                    3, 26, i == 1 ? rgb(60, 110, 60) : rgb(120, 40, 40), 8);
            m.cylinder({10, 72, 20}, 3, 3.5f, 9, rgb(190, 220, 235), 8);
        });
    // The door the guests were kept behind, taped shut, and a fireplace on the right wall.
    make_box(w, room, "Door", {kCrimeFloorHalfX - 1, 100, -60}, {4, 200, 80}, "mat_door", rgb(110, 70, 40));
    police_tape(w, room, "PoliceTape_0", {kCrimeFloorHalfX - 3, 150, -102}, {kCrimeFloorHalfX - 3, 50, -18});
    police_tape(w, room, "PoliceTape_1", {kCrimeFloorHalfX - 3, 50, -102}, {kCrimeFloorHalfX - 3, 150, -18});
    make_prop(w, room, "Fireplace", {kCrimeFloorHalfX - 12, 0, 120}, {}, "prop_fireplace",
              [](MeshBuilder& m) {
                  m.box({0, 55, 0}, {24, 110, 120}, rgb(170, 160, 150));
                  m.box({-6, 35, 0}, {14, 60, 70}, rgb(30, 26, 24));            // the hearth
                  m.box({-4, 114, 0}, {32, 6, 136}, kDarkWood);                 // the mantel
                  m.cylinder({-4, 117, -40}, 3, 3, 18, rgb(240, 230, 200), 8);  // candles on it
                  m.cylinder({-4, 117, 40}, 3, 3, 18, rgb(240, 230, 200), 8);
              });
    // The police numbered what they found.
    evidence_marker(w, room, 1, {185, -130}, -20);
    evidence_marker(w, room, 2, {-135, 265}, 15);
    evidence_marker(w, room, 3, {-95, -150}, 30);
    evidence_marker(w, room, 4, {200, 150}, -30);
}

void dress_gallery(engine::World& w, GameObject* room) {
    // The back wall: two paintings and the empty frame between them.
    make_prop(w, room, "Paintings", {0, 0, kCrimeFloorHalfZ - 2}, {}, "prop_gallery_paintings",
              [](MeshBuilder& m) {
                  wall_picture(m, {-160, 150, 0}, 80, 100, rgb(60, 110, 80));
                  wall_picture(m, {160, 150, 0}, 80, 100, rgb(150, 70, 50));
                  m.box({0, 150, 0}, {110, 130, 3}, kBrass);  // the empty frame
                  m.box({0, 150, -1.8f}, {96, 116, 1}, rgb(60, 55, 50));
                  m.box({-40, 195, -2.5f}, {14, 22, 0.6f}, rgb(230, 220, 190),
                        {0, 0, 20});  // a strip of canvas left
              });
    // A glass case with its top cut open, and the rope posts round it.
    make_prop(w, room, "DisplayCase", {110, 0, 150}, {}, "prop_display_case", [](MeshBuilder& m) {
        m.box({0, 45, 0}, {60, 90, 60}, kWhite);
        m.box({0, 105, 0}, {58, 30, 58}, rgb(185, 220, 235));
        m.box({0, 121, 0}, {20, 2, 20}, kBlack);  // the hole in the glass
    });
    make_prop(w, room, "RopePosts", {0, 0, 0}, {}, "prop_rope_posts", [](MeshBuilder& m) {
        const Color red = rgb(160, 20, 30);
        for (float x : {-60.0f, 60.0f}) m.cylinder({x, 0, 230}, 3, 3, 80, kBrass, 8);
        m.box({0, 72, 230}, {120, 3, 3}, red);
    });
    make_prop(w, room, "Bench", {-150, 0, -90}, {}, "prop_gallery_bench", [](MeshBuilder& m) {
        m.box({0, 38, 0}, {110, 6, 40}, kWood);
        m.box({-45, 18, 0}, {8, 36, 36}, kBlack);
        m.box({45, 18, 0}, {8, 36, 36}, kBlack);
    });
    make_prop(w, room, "AlarmLight", {kCrimeFloorHalfX - 6, 220, 200}, {}, "prop_alarm_light",
              [](MeshBuilder& m) {
                  m.cylinder({0, 0, 0}, 8, 8, 10, rgb(230, 40, 30), 10, {0, 0, 90});
              });
    // A statue on its plinth, and the camera in the corner that looked the other way.
    make_prop(w, room, "Statue", {-180, 0, 240}, {0, 25, 0}, "prop_statue", [](MeshBuilder& m) {
        const Color stone = rgb(215, 212, 205);
        m.box({0, 40, 0}, {50, 80, 50}, rgb(60, 55, 50));
        m.box({0, 110, 0}, {22, 60, 14}, stone);
        m.ball({0, 150, 0}, {10, 12, 10}, stone);
        m.box({-14, 122, 0}, {6, 36, 6}, stone, {0, 0, 30});
        m.box({14, 122, 0}, {6, 36, 6}, stone, {0, 0, -30});
    });
    make_prop(w, room, "SecurityCamera", {kCrimeFloorHalfX - 8, 235, kCrimeFloorHalfZ - 10}, {0, 0, 0},
              "prop_security_camera", [](MeshBuilder& m) {
                  m.box({0, 0, 0}, {6, 6, 6}, kBlack);
                  m.box({-10, -6, -8}, {14, 10, 22}, rgb(230, 230, 225), {0, 40, -15});  // turned to the wall
              });
    // The way in for the night guard, taped off, and a painting on the side wall.
    make_box(w, room, "Door", {-kCrimeFloorHalfX + 1, 100, -120}, {4, 200, 80}, "mat_door", rgb(110, 70, 40));
    police_tape(w, room, "PoliceTape_0", {-kCrimeFloorHalfX + 3, 150, -162},
                {-kCrimeFloorHalfX + 3, 50, -78});
    police_tape(w, room, "PoliceTape_1", {-kCrimeFloorHalfX + 3, 50, -162},
                {-kCrimeFloorHalfX + 3, 150, -78});
    make_prop(w, room, "SidePainting", {kCrimeFloorHalfX - 2, 0, 20}, {0, 90, 0}, "prop_side_painting",
              [](MeshBuilder& m) {
                  wall_picture(m, {0, 150, 0}, 120, 90, rgb(190, 160, 70));
              });
    evidence_marker(w, room, 1, {40, 250}, 0);
    evidence_marker(w, room, 2, {-95, 80}, 20);
    evidence_marker(w, room, 3, {175, -100}, -15);
    evidence_marker(w, room, 4, {-25, -230}, 30);
}

void dress_hotel_room(engine::World& w, GameObject* room) {
    make_prop(w, room, "Bed", {-100, 0, 220}, {}, "prop_hotel_bed", [](MeshBuilder& m) {
        m.box({0, 22, 0}, {160, 44, 200}, kDarkWood);
        m.box({0, 48, -5}, {154, 10, 188}, kWhite);           // sheet, turned down
        m.box({0, 54, 40}, {150, 4, 100}, rgb(150, 40, 60));  // bedspread
        m.box({-40, 56, 80}, {50, 10, 28}, kWhite);           // pillows
        m.box({40, 56, 80}, {50, 10, 28}, kWhite);
        m.box({0, 80, 102}, {166, 90, 6}, kDarkWood);  // headboard
    });
    make_prop(w, room, "Nightstand", {20, 0, 300}, {}, "prop_nightstand", [](MeshBuilder& m) {
        m.box({0, 28, 0}, {40, 56, 40}, kWood);
        m.cylinder({0, 56, 0}, 6, 9, 24, rgb(240, 220, 170), 10);  // lamp
    });
    make_prop(w, room, "DressingTable", {195, 0, 262}, {}, "prop_dressing_table", [](MeshBuilder& m) {
        m.box({0, 38, 0}, {60, 76, 90}, kWood);
        m.box({22, 130, 0}, {4, 90, 70}, rgb(200, 225, 235));  // mirror
        m.box({-4, 78, -20}, {14, 6, 10}, rgb(140, 30, 60));   // the open jewel box
    });
    make_prop(w, room, "Wardrobe", {205, 0, -10}, {}, "prop_wardrobe", [](MeshBuilder& m) {
        m.box({0, 100, 0}, {60, 200, 110}, kDarkWood);
        m.box({-31, 100, -28}, {2, 190, 50}, kWood, {0, -40, 0});  // a door left open
    });
    make_prop(w, room, "Suitcase", {-170, 0, -170}, {0, 20, 0}, "prop_suitcase", [](MeshBuilder& m) {
        m.box({0, 12, 0}, {70, 24, 50}, rgb(70, 90, 130));
        m.box({0, 32, 30}, {70, 44, 6}, rgb(70, 90, 130), {-60, 0, 0});  // lid thrown open
        m.box({-10, 25, -5}, {30, 4, 20}, kWhite);                       // clothes pulled out
    });
    make_box(w, room, "Door", {-kCrimeFloorHalfX + 1, 100, -100}, {4, 200, 80}, "mat_door", rgb(110, 70, 40));
    make_box(w, room, "RoomNumber", {-kCrimeFloorHalfX + 4, 160, -100}, {2, 14, 20}, "mat_brass", kBrass);
    police_tape(w, room, "PoliceTape_0", {-kCrimeFloorHalfX + 3, 150, -142},
                {-kCrimeFloorHalfX + 3, 50, -58});
    police_tape(w, room, "PoliceTape_1", {-kCrimeFloorHalfX + 3, 50, -142},
                {-kCrimeFloorHalfX + 3, 150, -58});
    // Last night's room service: a trolley with the champagne in its bucket and two glasses.
    make_prop(w, room, "RoomServiceTrolley", {110, 0, -280}, {0, 15, 0}, "prop_room_service",
              [](MeshBuilder& m) {
                  m.box({0, 70, 0}, {70, 4, 50}, kWhite);
                  m.box({0, 50, 0}, {72, 40, 52}, kWhite);                     // the cloth hanging down
                  m.cylinder({-15, 72, 0}, 9, 8, 20, rgb(190, 195, 205), 10);  // ice bucket
                  m.cylinder({-15, 80, 0}, 3, 3, 24, rgb(40, 80, 50), 8);      // the bottle, opened
                  m.cylinder({15, 72, -10}, 2.5f, 3, 12, rgb(190, 220, 235), 8);
                  m.cylinder({20, 72, 10}, 2.5f, 3, 12, rgb(190, 220, 235), 8);
              });
    // A window with its curtains on the back wall and an armchair by the wardrobe.
    make_prop(w, room, "Curtains", {180, 0, kCrimeFloorHalfZ - 2}, {}, "prop_hotel_curtains",
              [](MeshBuilder& m) {
                  m.box({-40, 150, 0}, {70, 110, 2}, rgb(70, 100, 150));
                  m.box({-85, 150, -2}, {22, 130, 4}, rgb(150, 40, 60));
                  m.box({5, 150, -2}, {22, 130, 4}, rgb(150, 40, 60));
              });
    make_prop(w, room, "Armchair", {200, 0, -140}, {0, -100, 0}, "prop_armchair", [](MeshBuilder& m) {
        const Color cloth = rgb(150, 120, 80);
        m.box({0, 22, 0}, {60, 44, 56}, cloth);
        m.box({0, 62, 24}, {60, 50, 12}, cloth);
        m.box({-32, 40, 0}, {10, 24, 56}, cloth);
        m.box({32, 40, 0}, {10, 24, 56}, cloth);
    });
    evidence_marker(w, room, 1, {95, -195}, -20);
    evidence_marker(w, room, 2, {150, 110}, 10);
    evidence_marker(w, room, 3, {-115, -25}, 25);
    evidence_marker(w, room, 4, {75, 80}, -35);
}

void dress_workshop(engine::World& w, GameObject* room) {
    // The workbench along the back wall, burnt black, and the scorched wall behind it.
    make_prop(
        w, room, "BurntBench", {0, 0, kCrimeFloorHalfZ - 40}, {}, "prop_burnt_bench", [](MeshBuilder& m) {
            m.box({0, 45, 0}, {300, 8, 70}, kSoot);
            for (int i = 0; i < 4; ++i)
                m.box({-140.0f + 93.0f * static_cast<float>(i), 21, 0}, {8, 42, 60}, kSoot);
            m.box({-60, 60, 0}, {50, 22, 30}, rgb(60, 55, 50));             // a charred saw
            m.box({70, 52, 10}, {80, 6, 20}, rgb(80, 60, 40), {0, 20, 0});  // planks
            // The soot climbing the wall above the bench: a band, and tongues that narrow as they rise.
            m.box({0, 85, 34}, {320, 70, 1.5f}, rgb(58, 50, 45));
            for (int i = 0; i < 6; ++i) {
                const float x = -130.0f + 52.0f * static_cast<float>(i);
                const float reach = 40.0f + 25.0f * static_cast<float>((i * 5) % 3) + (i == 2 ? 40.0f : 0.0f);
                for (int step = 0; step < 3; ++step) {
                    const float f = static_cast<float>(step);
                    m.box({x, 120 + reach * (f + 0.5f) / 3, 34.5f - 0.2f * f},
                          {44 - 13 * f, reach / 3 + 1, 1.5f},
                          step == 0 ? kSoot : rgb(45 + 8 * step, 40 + 6 * step, 36 + 5 * step));
                }
            }
        });
    make_prop(w, room, "ToolRack", {-kCrimeFloorHalfX + 6, 0, -40}, {}, "prop_tool_rack", [](MeshBuilder& m) {
        m.box({0, 140, 0}, {4, 90, 180}, kWood);
        for (int i = 0; i < 5; ++i)
            m.box({4, 130, -70.0f + 35.0f * static_cast<float>(i)}, {3, 50, 5}, rgb(150, 150, 155));
    });
    // The floor scorched where the fire began, and the firemen's puddles.
    make_prop(w, room, "Scorch", {40, 0.6f, 240}, {}, "prop_scorch", [](MeshBuilder& m) {
        m.puddle({0, 0, 0}, 60, 0.35f, kSoot, 16);
        m.puddle({-90, 0.1f, -90}, 30, 0.3f, rgb(80, 110, 140), 12);
        m.puddle({120, 0.1f, -200}, 22, 0.3f, rgb(80, 110, 140), 12);
    });
    // A charred roof beam that came down, and the oil drums by the side door.
    make_prop(w, room, "FallenBeam", {-40, 0, 40}, {0, 35, 0}, "prop_fallen_beam", [](MeshBuilder& m) {
        m.box({0, 8, 0}, {16, 16, 200}, kSoot, {0, 0, 8});
        m.box({0, 17, 60}, {10, 2, 30}, rgb(200, 90, 30));  // still glowing
    });
    make_prop(w, room, "Drums", {190, 0, 60}, {}, "prop_oil_drums", [](MeshBuilder& m) {
        m.cylinder({0, 0, 0}, 22, 22, 80, rgb(40, 80, 60), 12);
        m.cylinder({10, 0, 50}, 22, 22, 80, rgb(60, 60, 65), 12);
        m.cylinder({-30, 22, 110}, 22, 22, 40, kSoot, 12, {90, 0, 0});  // one knocked over
    });
    make_prop(w, room, "Extinguisher", {200, 0, -260}, {}, "prop_extinguisher", [](MeshBuilder& m) {
        m.cylinder({0, 0, 0}, 8, 8, 50, rgb(210, 30, 30), 10);
        m.box({0, 54, 0}, {6, 8, 6}, kBlack);
    });
    make_box(w, room, "SideDoor", {kCrimeFloorHalfX - 1, 100, 150}, {4, 200, 80}, "mat_burnt_door",
             rgb(50, 40, 35));
    police_tape(w, room, "PoliceTape_0", {kCrimeFloorHalfX - 3, 150, 108}, {kCrimeFloorHalfX - 3, 50, 192});
    police_tape(w, room, "PoliceTape_1", {kCrimeFloorHalfX - 3, 50, 108}, {kCrimeFloorHalfX - 3, 150, 192});
    // The firemen's hose, run in from the front and left lying across the floor.
    make_prop(w, room, "FireHose", {0, 0, 0}, {}, "prop_fire_hose", [](MeshBuilder& m) {
        const Color canvas = rgb(220, 200, 150);
        const Vec3 bends[] = {{60, 3, -340}, {40, 3, -250}, {-10, 3, -120}, {-20, 3, -60}, {20, 3, 20}};
        for (size_t i = 0; i + 1 < std::size(bends); ++i) {
            const Vec3 a = bends[i], b = bends[i + 1];
            const Vec3 d = b - a;
            const float yaw = std::atan2(d.x, d.z) * engine::kRadToDeg;
            m.box((a + b) * 0.5f, {6, 6, d.length() + 4}, canvas, {0, yaw, 0});
        }
        m.box({20, 5, 32}, {8, 8, 20}, kBrass);  // the nozzle
    });
    // A ladder the firemen left against the left wall.
    make_prop(w, room, "Ladder", {-kCrimeFloorHalfX + 45, 0, -230}, {0, 0, 12}, "prop_ladder",
              [](MeshBuilder& m) {
                  m.box({0, 115, -22}, {4, 230, 5}, kWood);
                  m.box({0, 115, 22}, {4, 230, 5}, kWood);
                  for (int i = 0; i < 7; ++i)
                      m.box({0, 20.0f + 30.0f * static_cast<float>(i), 0}, {4, 4, 44}, kWood);
              });
    evidence_marker(w, room, 1, {-100, 140}, 10);
    evidence_marker(w, room, 2, {140, -40}, -25);
    evidence_marker(w, room, 3, {60, 180}, 20);
    evidence_marker(w, room, 4, {-30, -200}, -10);
}

}  // namespace content::scene
