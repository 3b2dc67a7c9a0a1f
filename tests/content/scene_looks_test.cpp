// How the game scene looks: the props' meshes light the right way, the
// pictures that carry a state differ in shape and not only in colour, and the
// camera views show what the player must read.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "content/game_scene/props/mesh_builder.hpp"
#include "content/game_scene/props/textures.hpp"
#include "engine/animation/animation.hpp"
#include "engine/assets/assets.hpp"
#include "engine/assets/mesh.hpp"
#include "engine/camera/camera.hpp"
#include "engine/ui/ui_rect.hpp"
#include "game/core/zev_game_manager.hpp"
#include "game/core/zev_ui_manager.hpp"

#include "fixture/loaded_game_scene.hpp"

namespace {

using content::scene::MeshBuilder;
using engine::Color;
using engine::GameObject;
using engine::Vec3;

// --- prop meshes ---------------------------------------------------------------------

struct SolidCase {
    // Used both as the failure trace and as the builder's name, so a bad face is reported under
    // its solid.
    const char* name;
    std::function<void(MeshBuilder&)> shape;
    Vec3 inside;  // a point inside the solid, which every face must look away from
};

// The lambdas capture the colour by value because they outlive this function's local. Each inside
// point has to lie strictly within its solid: a point on a face would give that face a dot product
// of 0, which the strict comparison in the test rejects. The lying cylinder is turned 90 degrees
// about X, so its axis runs along Z and its point sits at z 10, half of its length of 20.
std::vector<SolidCase> solids() {
    const Color c{0.2f, 0.4f, 0.6f, 1};
    return {
        {"box",
         [c](MeshBuilder& m) {
             m.box({1, 2, 3}, {4, 6, 8}, c);
         },
         {1, 2, 3}},
        {"turned box",
         [c](MeshBuilder& m) {
             m.box({0, 0, 0}, {10, 2, 4}, c, {30, 60, 10});
         },
         {0, 0, 0}},
        {"cylinder",
         [c](MeshBuilder& m) {
             m.cylinder({0, 0, 0}, 5, 5, 10, c);
         },
         {0, 5, 0}},
        {"cone",
         [c](MeshBuilder& m) {
             m.cylinder({0, 0, 0}, 6, 1, 12, c, 7);
         },
         {0, 3, 0}},
        {"lying cylinder",
         [c](MeshBuilder& m) {
             m.cylinder({0, 0, 0}, 3, 3, 20, c, 8, {90, 0, 0});
         },
         {0, 0, 10}},
        {"ball",
         [c](MeshBuilder& m) {
             m.ball({2, 2, 2}, {3, 5, 4}, c);
         },
         {2, 2, 2}},
        {"wedge",
         [c](MeshBuilder& m) {
             m.wedge({0, 0, 0}, {10, 10, 10}, c);
         },
         {0, -2, -2}},
    };
}

// For each triangle the vector from the inside point to the triangle's centre is compared with the
// corner normals. A face 2 units to the right of the point gives +2 with the normal (1, 0, 0) and
// -2 if that normal is flipped. This holds for convex solids; a shape with a hollow could fail
// with correct normals.
TEST(PropMeshes, EveryFaceOfASolidLooksOutOfIt) {
    for (const SolidCase& s : solids()) {
        SCOPED_TRACE(s.name);
        MeshBuilder builder(s.name);
        s.shape(builder);
        const auto mesh = builder.build();
        EXPECT_EQ(mesh->problem(), "");
        // Without this an empty mesh would pass, as the loop below would have nothing to check.
        ASSERT_GT(mesh->triangle_count(), 0u);
        for (size_t t = 0; t < mesh->triangle_count(); ++t) {
            // Three indices make one triangle, so triangle 4 starts at entry 12.
            const uint32_t* i = &mesh->indices[t * 3];
            const Vec3 centre =
                (mesh->positions[i[0]] + mesh->positions[i[1]] + mesh->positions[i[2]]) * (1.0f / 3);
            // Normals are stored per vertex, so all three corners are checked. The first bad one
            // ends the whole test, and later solids are then not reached.
            for (int k = 0; k < 3; ++k)
                ASSERT_GT(engine::dot(mesh->normals[i[k]], centre - s.inside), 0.0f) << "triangle " << t;
        }
    }
}

TEST(PropMeshes, FlatPiecesFaceUpAndRingsFaceTheirSide) {
    MeshBuilder puddle("puddle");
    puddle.puddle({0, 1, 0}, 10, 0.3f, {1, 0, 0, 1});
    for (const Vec3& n : puddle.build()->normals) EXPECT_GT(n.y, 0.99f);

    // A ring's front faces -Z, its back +Z, its outer wall away from the axis and its inner wall towards it.
    MeshBuilder ring("ring");
    ring.ring({0, 0, 0}, 4, 6, 2, {1, 1, 1, 1}, 12);
    const auto mesh = ring.build();
    for (size_t v = 0; v < mesh->vertex_count(); ++v) {
        const Vec3 p = mesh->positions[v], n = mesh->normals[v];
        const float radius = std::hypot(p.x, p.y);
        // Unit direction from the Z axis out to the vertex. The division needs a radius above
        // zero, which a ring with a hole gives.
        const Vec3 radial{p.x / radius, p.y / radius, 0};
        const float along = engine::dot(n, radial);
        // These normals run along Z and have almost no radial part, so the wall checks below would
        // reject them.
        if (std::fabs(n.z) > 0.99f) continue;  // front or back
        EXPECT_NEAR(std::fabs(along), 1.0f, 0.05f);
        // 5 is midway between the radii 4 and 6, so the radius tells which wall the vertex is on:
        // at 6 the normal must point outwards, at 4 inwards.
        EXPECT_EQ(along > 0, radius > 5.0f) << "vertex at radius " << radius;
    }
}

// The shape function is kept and not run when the mesh is registered. A second request under the
// same name returns the same mesh, and the counter shows when the function really runs.
TEST(PropMeshes, ColoursFollowEachSolidAndTheMeshIsBuiltOnceWhenFirstDrawn) {
    engine::Assets assets;
    int builds = 0;
    const Color red{1, 0, 0, 1}, blue{0, 0, 1, 1};
    auto shape = [&](MeshBuilder& m) {
        ++builds;
        m.box({0, 0, 0}, {1, 1, 1}, red);
        m.ball({5, 0, 0}, {1, 1, 1}, blue);
    };
    const auto first = content::scene::prop_mesh(assets, "two_colours", shape);
    const auto again = content::scene::prop_mesh(assets, "two_colours", shape);
    EXPECT_EQ(first, again);
    EXPECT_EQ(builds, 0) << "built when first drawn";
    // Two colours still make a single draw range, because the colour is carried by the vertices.
    EXPECT_EQ(first->draw_ranges().size(), 1u);
    // Runs the deferred shape function. It is called through one pointer and checked through the
    // other, which is the same mesh.
    again->settle();
    EXPECT_EQ(builds, 1);
    // Stops here on a mismatch, so that the loop does not read past the end of the colours.
    ASSERT_EQ(first->colors.size(), first->vertex_count());
    // The box lies around x 0 and the ball around x 5, so 2.5 separates their vertices.
    for (size_t v = 0; v < first->vertex_count(); ++v)
        EXPECT_EQ(first->colors[v], first->positions[v].x < 2.5f ? red : blue);
}

// --- pictures that carry a state --------------------------------------------------------

// Which pixels differ from the picture's corner (its background), ignoring colour.
std::vector<bool> shape_of(const engine::Texture& t) {
    const engine::Rgba8 background = t.pixel(0, 0);
    std::vector<bool> mask;
    for (int y = 0; y < t.height(); ++y)
        for (int x = 0; x < t.width(); ++x) mask.push_back(!(t.pixel(x, y) == background));
    return mask;
}

// Share of pixels that are marked in one picture and background in the other, from 0 for equal
// shapes to 1. Pictures with different pixel counts cannot be compared pixel by pixel and count as
// wholly different.
double shape_difference(const engine::Texture& a, const engine::Texture& b) {
    const std::vector<bool> ma = shape_of(a), mb = shape_of(b);
    if (ma.size() != mb.size()) return 1.0;
    size_t differ = 0;
    for (size_t i = 0; i < ma.size(); ++i) differ += ma[i] != mb[i];
    return static_cast<double>(differ) / static_cast<double>(ma.size());
}

TEST(StatePictures, DifferInShapeSoThatTheyDoNotRelyOnColour) {
    engine::Assets assets;
    // Has to come first, as the textures are then looked up by name.
    content::scene::ensure_game_textures(assets);
    using namespace content::scene;
    const std::vector<std::pair<std::string, std::string>> pairs = {
        {kLyingTexture, kNotLyingTexture},
        {kLyingTexture, kNeutralTexture},
        {kNotLyingTexture, kNeutralTexture},
        {kTickMarkTexture, kCrossMarkTexture},
        {evidence_marker_texture(1), evidence_marker_texture(2)},
        {evidence_marker_texture(3), evidence_marker_texture(5)},
        {"icon_sound_on", "icon_sound_off"},
        {"icon_vibrate_on", "icon_vibrate_off"},
    };
    for (const auto& [a, b] : pairs) {
        SCOPED_TRACE(a + " / " + b);
        const auto ta = assets.texture(a), tb = assets.texture(b);
        ASSERT_TRUE(ta && tb);
        // In a picture of 100 by 100 pixels, more than 400 must differ in shape. A mere
        // recolouring gives 0.
        EXPECT_GT(shape_difference(*ta, *tb), 0.04);
    }
}

// --- what the camera views show -------------------------------------------------------

struct Views : fixture::LoadedGameScene {
    ZEV_GameManager& game() { return *ZEV_GameManager::instance; }
    // The main camera placed on a camera spot, without the rig's blend.
    engine::Camera& camera_on(int spot) {
        GameObject* s = game().cameraSpots[static_cast<size_t>(spot)].get();
        engine::Camera& camera = *world.main_camera();
        // The position is taken in world space and the angles are the spot's local ones, so the
        // view relies on parents that add no turn of their own.
        camera.object().transform().position = s->world_position();
        camera.object().transform().euler = s->transform().euler;
        return camera;
    }
};

TEST(CameraViews, TheDetectorScreenFacesTheChairViewAndIsInIt) {
    Views s;
    engine::Camera& camera = s.camera_on(5);
    GameObject* screen = s.game().zirozUvoruredAnimation->find_child("Screen");
    ASSERT_TRUE(screen);
    // The screen looks along its local +X. Transforming it as a vector leaves out the translation,
    // and normalising removes the scale.
    const Vec3 facing = screen->world_matrix().transform_vector({1, 0, 0}).normalized();
    const Vec3 to_camera = (camera.object().world_position() - screen->world_position()).normalized();
    // 0.7 allows about 45 degrees between the screen's facing and the line to the camera.
    EXPECT_GT(engine::dot(facing, to_camera), 0.7f);
    const Vec3 p = camera.world_to_screen(screen->world_position());
    // A positive depth means in front of the camera; x and y alone could also look right for a
    // point behind it.
    EXPECT_GT(p.z, 0.0f);
    EXPECT_GT(p.x, 0.0f);
    EXPECT_LT(p.x, 1080.0f);
    EXPECT_GT(p.y, 0.0f);
    EXPECT_LT(p.y, 1920.0f);
}

TEST(CameraViews, TheBeltGoesRoundTheSeatedChestAndTheFaceStaysClear) {
    Views s;
    GameObject* person = s.game().investigationPeople[0].get();
    GameObject* body = person->child(0);
    auto* anim = body->get<engine::Animation>();
    ASSERT_TRUE(anim);
    anim->play("Sit");
    // Time for the sitting pose to be reached before any height is measured.
    s.world.step_seconds(1.2);
    GameObject* torso = body->find_child("Variants")->child(0)->find_child("Torso");
    GameObject* head = body->find_child("Head");
    GameObject* anchor = body->find_child("ldm_MachineParent");
    ASSERT_TRUE(torso && head && anchor);
    // The belt sits 10 above its anchor once strapped.
    const float belt = anchor->world_position().y + 10;
    // The torso's world scale serves as its full height, so half of it on either side of the
    // centre gives the edges.
    const float torso_top = torso->world_position().y + torso->world_scale().y * 0.5f;
    const float torso_bottom = torso->world_position().y - torso->world_scale().y * 0.5f;
    // The chin is taken as 14 head units below the head's centre, scaled with the person.
    const float chin = head->world_position().y - 14 * head->world_scale().y;
    EXPECT_GT(belt, torso_bottom);
    // Adding 3, half of the strap's height, tests its upper edge. With the belt at 100, both the
    // torso's top and the chin must be above 103.
    EXPECT_LT(belt + 3, std::min(torso_top, chin));  // the strap is 6 tall
}

TEST(CameraViews, TheClipboardLeavesTheFaceOfThePersonInFocusInView) {
    Views s;
    GameObject* board = ZEV_UIManager::instance->clipBoardPanel.get();
    board->set_active(true);
    const auto rect = engine::screen_rect_of(*board);
    ASSERT_TRUE(rect.has_value());
    for (int n = 1; n <= 3; ++n) {
        SCOPED_TRACE(n);
        engine::Camera& camera = s.camera_on(n - 1);
        GameObject* head =
            s.game().investigationPeople[static_cast<size_t>(n - 1)]->child(0)->find_child("Head");
        // The chin is the lowest point of the face, so if it clears the board the rest of the face
        // does too.
        const Vec3 chin = head->world_position() - Vec3{0, 14 * head->world_scale().y, 0};
        const Vec3 p = camera.world_to_screen(chin);
        EXPECT_GT(p.y, 0.0f);
        // Screen y grows downwards, so a smaller y than the rectangle's top edge means above the
        // board.
        EXPECT_LT(p.y, rect->y);
    }
}

}  // namespace
