/*
 * Pins down how textures, materials, meshes, their renderer and the by-name registry behave. The
 * tests build small assets by hand, change them through one holder and read them back through
 * another, which shows where data is shared and where it is separate. Revision counters are
 * compared around changes, and assets that fill themselves on first use are expected to do so
 * without raising theirs. Nothing is drawn: whether a mesh could be is judged from visible(),
 * problem() and draw_ranges().
 */
#include <gtest/gtest.h>

#include <functional>

#include <string>
#include <vector>

#include "engine/assets/assets.hpp"
#include "engine/assets/mesh_renderer.hpp"
#include "engine/world.hpp"

using engine::Assets;
using engine::GameObject;
using engine::Material;
using engine::Mesh;
using engine::MeshRenderer;
using engine::Rgba8;
using engine::Texture;
using engine::Vec2;
using engine::Vec3;
using engine::World;

namespace {

// A unit square in the z = 0 plane, split along the diagonal from vertex 0 to vertex 2. Both
// triangles run counter-clockwise seen from +z, so computed normals come out as (0, 0, 1). Other
// tests rely on its exactly four vertices and six indices.
std::shared_ptr<Mesh> quad(std::string name = "quad") {
    auto m = Mesh::make(std::move(name));
    m->positions = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    m->uvs = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    m->indices = {0, 1, 2, 0, 2, 3};
    return m;
}

TEST(Materials, ChangesShowOnEveryRendererSharingTheMaterial) {
    World world;
    auto wood = Texture::make("wood", 4, 4, {120, 80, 40, 255});
    auto mat = Material::make("table");
    mat->set_main_texture(wood);
    MeshRenderer* left = world.create("left")->add<MeshRenderer>(quad(), mat);
    MeshRenderer* right = world.create("right")->add<MeshRenderer>(quad(), mat);
    // Everything below writes through left and reads through right, so the test stops here if the
    // two do not hold the same material.
    ASSERT_EQ(left->material(), right->material());

    left->material()->set_color({1, 0, 0, 1});
    left->material()->set_main_texture_offset({0.25f, 0.5f});
    auto paper = Texture::make("paper", 2, 2);
    left->material()->set_texture("_DetailTex", paper);

    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ(right->material()->color(), (engine::Color{1, 0, 0, 1}));
    EXPECT_EQ(right->material()->color("_Color"), (engine::Color{1, 0, 0, 1}));
    EXPECT_EQ(right->material()->main_texture_offset(), (Vec2{0.25f, 0.5f}));
    EXPECT_EQ(right->material()->texture("_DetailTex"), paper);
    // Adding a second texture under another name must leave the main one in place, which is stored
    // as "_MainTex".
    EXPECT_EQ(right->material()->texture("_MainTex"), wood);

    // Instantiating makes a new object and component, but the material pointer is carried over
    // rather than cloned, so later colour changes would reach the copy too.
    GameObject* copy = world.instantiate(left->object());
    EXPECT_EQ(copy->get<MeshRenderer>()->material(), left->material())
        << "copies draw with the same material";
}

TEST(Materials, AbsentPropertiesReadAsDefaultsAndCopiesAreSeparate) {
    auto mat = Material::make("plain", "Unlit");
    EXPECT_EQ(mat->shader, "Unlit");
    EXPECT_EQ(mat->main_texture(), nullptr);
    EXPECT_EQ(mat->color(), (engine::Color{1, 1, 1, 1}));
    // color() has just returned white for this missing property; the check shows that reading a
    // default does not store it.
    EXPECT_FALSE(mat->has_color("_Color"));
    EXPECT_EQ(mat->main_texture_offset(), (Vec2{0, 0}));
    EXPECT_EQ(mat->main_texture_scale(), (Vec2{1, 1}));
    EXPECT_EQ(mat->get_float("_Glossiness"), 0.0f);

    mat->set_color({0, 1, 0, 1});
    mat->set_float("_Glossiness", 0.3f);
    // The copy is taken after both values are set, so it starts with the 0.3 float. Only its
    // colour is changed afterwards, and that must not reach mat.
    auto own = mat->copy("plain (own)");
    own->set_color({0, 0, 1, 1});
    EXPECT_EQ(mat->color(), (engine::Color{0, 1, 0, 1})) << "changing a copy leaves the original alone";
    EXPECT_EQ(own->get_float("_Glossiness"), 0.3f);
    EXPECT_EQ(own->name(), "plain (own)");
}

TEST(MeshRenderers, MaterialPerSubmeshAndVisibility) {
    World world;
    auto a = Material::make("a");
    auto b = Material::make("b");
    auto* r = world.create("chair")->add<MeshRenderer>();
    EXPECT_EQ(r->material(), nullptr);
    EXPECT_FALSE(r->visible()) << "nothing to draw without a mesh";
    r->mesh = quad();
    r->materials = {a, b};
    EXPECT_EQ(r->material(), a.get());
    EXPECT_EQ(r->material_for(1), b.get());
    // Index 5 lies beyond the two materials, so the lookup falls back to b instead of returning
    // null.
    EXPECT_EQ(r->material_for(5), b.get()) << "the last material serves the extra submeshes";
    EXPECT_TRUE(r->visible());
    // The mesh and materials stay as they were; switching off the owning object is enough to hide
    // the renderer.
    r->object().set_active(false);
    EXPECT_FALSE(r->visible());
}

TEST(Textures, PixelsAreRowMajorFromTheTopAndChangesBumpTheRevision) {
    // Width and height differ, so code that swapped rows and columns would land on the wrong
    // pixel.
    Texture t("checker", 3, 2, {0, 0, 0, 255});
    EXPECT_EQ(t.pixels().size(), 3u * 2u * 4u);
    const uint64_t r0 = t.revision();
    t.set_pixel(2, 1, {10, 20, 30, 40});
    EXPECT_GT(t.revision(), r0);
    EXPECT_EQ(t.pixel(2, 1), (Rgba8{10, 20, 30, 40}));
    // Row 1 times width 3 plus column 2 is pixel 5, and at 4 bytes each it starts at byte 20, the
    // last pixel of the 24-byte buffer.
    const size_t at = (1 * 3 + 2) * 4;
    EXPECT_EQ(std::vector<uint8_t>(t.pixels().begin() + at, t.pixels().begin() + at + 4),
              (std::vector<uint8_t>{10, 20, 30, 40}));
    EXPECT_EQ(t.pixel(0, 0), (Rgba8{0, 0, 0, 255}));

    const uint64_t r1 = t.revision();
    // Column 3 is one past the end. Without a bounds check its offset would be that of pixel (0,
    // 1), so the write would wrap silently into the next row.
    t.set_pixel(3, 0, {1, 1, 1, 1});
    t.set_pixel(-1, 0, {1, 1, 1, 1});
    EXPECT_EQ(t.revision(), r1) << "writes outside are ignored";
    EXPECT_EQ(t.pixel(3, 0), (Rgba8{0, 0, 0, 0}));

    // Five bytes do not match the 24 the texture needs, so the whole call is refused and the old
    // pixels stay.
    EXPECT_FALSE(t.set_pixels(std::vector<uint8_t>(5, 9)));
    EXPECT_EQ(t.pixel(0, 0), (Rgba8{0, 0, 0, 255}));
    EXPECT_TRUE(t.set_pixels(std::vector<uint8_t>(24, 9)));
    EXPECT_EQ(t.pixel(1, 1), (Rgba8{9, 9, 9, 9}));

    // A negative width becomes 0, which leaves the texture with no pixels at all.
    Texture empty("bad", -4, 2);
    EXPECT_EQ(empty.width(), 0);
    EXPECT_TRUE(empty.pixels().empty());
}

TEST(Textures, APaintedTextureIsPaintedWhenFirstReadOrChangedAndStartsAtItsFirstRevision) {
    // Each way in paints it first: a read, or a change made on top of the picture.
    const std::function<void(Texture&)> first_use[] = {
        [](Texture& t) { (void)t.pixels(); },
        [](Texture& t) { (void)t.pixel(0, 0); },
        [](Texture& t) { t.set_pixel(1, 0, {7, 7, 7, 7}); },
    };
    // Painting happens once per texture, so each way in gets a fresh texture and a fresh counter.
    for (const auto& use : first_use) {
        int painted = 0;
        // The painter writes through the same set_pixel that triggers painting from outside. That
        // inner call must not start the painter again, or the count would pass 1.
        auto t = Texture::make_painted("later", 2, 2, {1, 2, 3, 255}, [&painted](Texture& self) {
            ++painted;
            self.set_pixel(0, 0, {200, 0, 0, 255});
        });
        EXPECT_EQ(t->width(), 2);
        EXPECT_FALSE(t->painted());
        EXPECT_EQ(painted, 0);
        const uint64_t before = t->revision();
        use(*t);
        EXPECT_EQ(painted, 1);
        EXPECT_TRUE(t->painted());
        EXPECT_EQ(t->pixel(0, 0), (Rgba8{200, 0, 0, 255}));
        EXPECT_EQ(t->pixel(0, 1), (Rgba8{1, 2, 3, 255})) << "painted over its fill";
        EXPECT_EQ(t->pixels().size(), 16u);
        EXPECT_EQ(painted, 1) << "painted once";
        // Only the third way in leaves sevens at (1, 0), so this pixel tells a real change, which
        // must raise the revision, from a plain read, which must not.
        if (t->pixel(1, 0) == Rgba8{7, 7, 7, 7})
            EXPECT_GT(t->revision(), before) << "a change after the painting counts";
        else
            EXPECT_EQ(t->revision(), before) << "the painting itself is no change";
    }
}

TEST(Meshes, ABuiltMeshIsBuiltOnceByAnyMemberAndStartsAtItsFirstRevision) {
    // A renderer's first question (draw_ranges, revision, problem) or settle() builds it.
    const std::function<void(const Mesh&)> first_use[] = {
        [](const Mesh& m) { (void)m.draw_ranges(); },
        [](const Mesh& m) { (void)m.revision(); },
        [](const Mesh& m) { (void)m.problem(); },
        [](const Mesh& m) { (void)m.vertex_count(); },
        [](const Mesh& m) { m.settle(); },
    };
    for (const auto& use : first_use) {
        int builds = 0;
        auto m = Mesh::make_built("later", [&builds](Mesh& self) {
            ++builds;
            self.positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
            self.indices = {0, 1, 2};
            self.recalculate_normals();  // a change while building is part of the first shape
        });
        EXPECT_FALSE(m->built());
        // positions is a plain field, so looking at it directly cannot start the build. Code that
        // reads the fields first has to call settle() or another building member.
        EXPECT_TRUE(m->positions.empty()) << "nothing until it is built";
        use(*m);
        EXPECT_EQ(builds, 1);
        EXPECT_TRUE(m->built());
        EXPECT_EQ(m->triangle_count(), 1u);
        EXPECT_EQ(m->normals.size(), 3u);
        // The builder called recalculate_normals(), which raises the revision of a finished mesh.
        // Matching a mesh that was never changed shows that such steps do not count during the
        // build.
        EXPECT_EQ(m->revision(), Mesh::make("eager")->revision()) << "building is no change";
        m->touch();
        EXPECT_EQ(builds, 1) << "built once";
    }
}

TEST(Meshes, ProblemsAreFoundAndNamed) {
    EXPECT_EQ(quad()->problem(), "");
    struct Case {
        const char* what;
        // A plain function pointer is enough because none of the lambdas below captures anything.
        void (*spoil)(Mesh&);
        const char* mentions;
    };
    const Case cases[] = {
        {"index out of range", [](Mesh& m) { m.indices[4] = 9; }, "index 4"},
        {"partial triangle", [](Mesh& m) { m.indices.push_back(0); }, "whole number of triangles"},
        {"too few uvs", [](Mesh& m) { m.uvs.pop_back(); }, "texture coordinates"},
        {"too many normals",
         [](Mesh& m) {
             m.normals.assign(5, Vec3{0, 0, 1});
         },
         "normals"},
        {"submesh past the end",
         [](Mesh& m) {
             // The pair is first index and count: 3 + 6 = 9 runs past the quad's 6 indices.
             m.submeshes = {{3, 6}};
         },
         "submesh 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto m = quad();
        // Each case spoils its own fresh quad, so the reported problem can only come from that one
        // change.
        c.spoil(*m);
        EXPECT_NE(m->problem().find(c.mentions), std::string::npos) << m->problem();
    }
}

TEST(Meshes, NormalsBoundsAndDrawRanges) {
    auto m = quad();
    const uint64_t before = m->revision();
    m->recalculate_normals();
    EXPECT_GT(m->revision(), before);
    ASSERT_EQ(m->normals.size(), 4u);
    for (const Vec3& n : m->normals)
        EXPECT_TRUE(engine::near(n, Vec3{0, 0, 1})) << n.x << " " << n.y << " " << n.z;
    EXPECT_EQ(m->bounds_min(), (Vec3{0, 0, 0}));
    EXPECT_EQ(m->bounds_max(), (Vec3{1, 1, 0}));
    // With no submeshes listed, the mesh still yields one range, covering all six indices.
    ASSERT_EQ(m->draw_ranges().size(), 1u);
    EXPECT_EQ(m->draw_ranges()[0].index_count, 6u);
    // The second range ends at 3 + 3 = 6, exactly the index count, which is still valid.
    m->submeshes = {{0, 3}, {3, 3}};
    EXPECT_EQ(m->draw_ranges().size(), 2u);
    EXPECT_EQ(m->problem(), "");
}

TEST(AssetRegistry, LooksUpByNameReplacesByNameAndSurvivesSceneLoads) {
    World world;
    world.register_scene("office", [](World& w) { w.create("desk"); });
    world.register_scene("jail", [](World& w) { w.create("bars"); });
    world.load_scene_now("office");
    // This reference is used again after the next scene load, so the registry has to belong to the
    // world and not to the loaded scene.
    Assets& assets = world.assets();
    auto wood = assets.add(Texture::make("wood", 2, 2));
    // add() hands back the stored asset, which lets the material be finished in the same
    // statement.
    assets.add(Material::make("desk"))->set_main_texture(assets.texture("wood"));
    assets.add(quad("desk"));
    assets.add(engine::AudioClip::make("stamp", std::vector<float>(10, 0.1f)));
    EXPECT_EQ(assets.add(std::shared_ptr<Texture>()), nullptr) << "a null asset is ignored";

    world.load_scene_now("jail");
    EXPECT_EQ(world.assets().texture("wood"), wood);
    ASSERT_NE(world.assets().material("desk"), nullptr);
    EXPECT_EQ(world.assets().material("desk")->main_texture(), wood);
    EXPECT_NE(world.assets().mesh("desk"), nullptr) << "names are per kind";
    EXPECT_EQ(world.assets().audio_clip("stamp")->frame_count(), 10u);
    EXPECT_EQ(world.assets().texture("Wood"), nullptr) << "names match exactly";

    // The name is already taken, so the new texture replaces the entry; the name list below still
    // holds "wood" once.
    auto newer = assets.add(Texture::make("wood", 8, 8));
    EXPECT_EQ(assets.texture("wood"), newer);
    EXPECT_EQ(wood->width(), 2) << "a holder of the old texture keeps it";
    EXPECT_EQ(assets.texture_names(), (std::vector<std::string>{"wood"}));
    assets.clear();
    EXPECT_EQ(assets.material("desk"), nullptr);
}

}  // namespace
