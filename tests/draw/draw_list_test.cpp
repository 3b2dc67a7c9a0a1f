/*
 * Builds small worlds by hand and checks the lists that the platform's draw code makes from them,
 * as quads, scene items and particles and not as pixels. The CanvasList and SceneList fixtures
 * each hold a world: a test adds objects to it, steps it so that input and components take effect,
 * then calls build() and compares entries by their place in the list. That makes the order of
 * creation part of what is tested. The last tests need no world and put hand-made meshes and boxes
 * straight to the two culling checks.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "content/game_scene/props/meshes.hpp"
#include "engine/assets/assets.hpp"
#include "engine/assets/mesh_renderer.hpp"
#include "engine/camera/camera.hpp"
#include "engine/particles/particle_system.hpp"
#include "engine/ui/ui.hpp"
#include "engine/world.hpp"
#include "platform/draw/draw_list.hpp"
#include "platform/draw/text/font.hpp"

using engine::Color;
using engine::GameObject;
using engine::Rect;
using engine::UiRect;
using engine::Vec3;
using platform::CanvasQuad;
using platform::QuadKind;

namespace {

// Every test starts from a fresh world with one canvas object and the default font. The canvas
// itself has no Image, so it adds no quad and index 0 is the first image or letter a test creates.
class CanvasList : public testing::Test {
protected:
    CanvasList() {
        std::string error;
        font = platform::Font::load(platform::kDefaultFontPath, &error);
        EXPECT_NE(font, nullptr) << error;
        canvas = world.create("Canvas");
        canvas->add<engine::Canvas>();
    }
    // The rectangle is relative to the parent. Siblings are expected in the list in the order of
    // these calls, and a child after its parent, so swapping two calls changes the indexes a test
    // must look at.
    GameObject* image(GameObject* parent, const char* name, UiRect rect, Color colour,
                      std::string texture = "") {
        GameObject* o = world.create(name, parent);
        o->add<UiRect>(rect);
        o->add<engine::Image>(std::move(texture), colour);
        return o;
    }
    // Starts with an empty list and a new painter on each call and does not step the world. A
    // change made directly on a component, such as a slider's value or a label's text, must
    // therefore show in the very next call.
    std::vector<CanvasQuad> build() {
        platform::TextPainter text(*font);
        std::vector<CanvasQuad> out;
        platform::build_canvas_draw_list(world, text, out);
        return out;
    }
    // Compares channel by channel with a small tolerance, alpha included, since tinting and
    // conversion may leave rounding errors that an exact comparison would reject.
    static bool near(Color a, Color b) {
        return std::abs(a.r - b.r) < 1e-4f && std::abs(a.g - b.g) < 1e-4f && std::abs(a.b - b.b) < 1e-4f &&
               std::abs(a.a - b.a) < 1e-4f;
    }

    engine::World world;
    std::unique_ptr<platform::Font> font;
    GameObject* canvas = nullptr;
};

TEST_F(CanvasList, ImagesComeInDrawOrderWithTheirRectanglesAndTextures) {
    world.assets().add(engine::Texture::make("icon", 4, 4));
    GameObject* panel = image(canvas, "Panel", UiRect::at(100, 200, 400, 300), {0.1f, 0.2f, 0.3f, 1});
    // Placed inside the panel, so the expected corner is the sum of both offsets: 100 + 10 = 110
    // and 200 + 20 = 220. The size stays 50 by 60.
    image(panel, "Icon", UiRect::at(10, 20, 50, 60), {1, 1, 1, 1}, "icon");
    image(panel, "Missing", UiRect::at(0, 0, 10, 10), {1, 0, 0, 1}, "no_such_texture");
    // Active but with alpha 0, unlike the next image, which is opaque but inactive. Each is a
    // separate reason to be left out, and only three of the five images remain.
    image(canvas, "Clear", UiRect::at(0, 0, 10, 10), {1, 1, 1, 0});
    GameObject* hidden = image(canvas, "Hidden", UiRect::at(0, 0, 10, 10), {1, 1, 1, 1});
    hidden->set_active(false);
    world.step();
    std::vector<CanvasQuad> quads = build();
    ASSERT_EQ(quads.size(), 3u) << "the hidden and the fully clear images draw nothing";
    EXPECT_EQ(quads[0].rect, (Rect{100, 200, 400, 300}));
    EXPECT_EQ(quads[0].kind, QuadKind::Plain);
    EXPECT_TRUE(near(quads[0].color, {0.1f, 0.2f, 0.3f, 1}));
    EXPECT_EQ(quads[1].rect, (Rect{110, 220, 50, 60}));
    EXPECT_EQ(quads[1].kind, QuadKind::Image);
    EXPECT_EQ(quads[1].texture, world.assets().texture("icon"));
    EXPECT_EQ(quads[2].kind, QuadKind::Plain) << "an unknown texture draws the plain colour";
}

TEST_F(CanvasList, ButtonsLookPressedWhileHeldAndGreyWhenNotInteractable) {
    GameObject* button = image(canvas, "Button", UiRect::at(0, 0, 200, 100), {1, 1, 1, 1});
    auto* b = button->add<engine::Button>();
    GameObject* caption = world.create("Caption", button);
    caption->add<UiRect>(UiRect::full());
    caption->add<engine::Label>("OK", 40);
    world.step();
    // Index 0 is the button's own image; the caption's letters come after it.
    const Color normal = build()[0].color;
    EXPECT_TRUE(near(normal, {1, 1, 1, 1}));

    // The point is the middle of the 200 by 100 button. A queued event is only handled by the next
    // step, so the press cannot be seen before it.
    world.input().queue({engine::PointerPhase::Down, {100, 50}});
    world.step();
    ASSERT_TRUE(b->is_pressed());
    std::vector<CanvasQuad> pressed = build();
    EXPECT_TRUE(near(pressed[0].color, platform::selectable_tint(*b)));
    EXPECT_LT(pressed[0].color.r, 0.9f);
    EXPECT_EQ(pressed[0].color.a, 1.0f);
    // Let go before the next part, so that the grey look measured there comes from interactable
    // alone and not from a press still held.
    world.input().queue({engine::PointerPhase::Up, {100, 50}});
    world.step();

    b->interactable = false;
    std::vector<CanvasQuad> disabled = build();
    // Without at least one quad after the button's, the loop below would pass without checking any
    // letter.
    ASSERT_GT(disabled.size(), 1u);
    EXPECT_LT(disabled[0].color.r, 0.9f);
    EXPECT_LT(disabled[0].color.a, 0.9f);
    for (size_t i = 1; i < disabled.size(); ++i) {
        EXPECT_EQ(disabled[i].kind, QuadKind::Text);
        EXPECT_LT(disabled[i].color.a, 0.9f) << "the caption fades with its button";
    }
}

TEST_F(CanvasList, ASlidersFillEndsAtTheValue) {
    GameObject* bar = image(canvas, "Bar", UiRect::at(100, 100, 800, 60), {0.2f, 0.2f, 0.2f, 1});
    auto* slider = bar->add<engine::Slider>(0.0f, 100.0f, 25.0f);
    // The inset takes 4 from each side of the 800 wide bar, which leaves 792 starting at x = 104.
    // At value 25 of 0 to 100 the fill keeps a quarter of that, 198, with its left edge in place.
    image(bar, "Fill", UiRect::inset(4, 4, 4, 4), {1, 0, 0, 1});
    image(bar, "Other", UiRect::inset(4, 4, 4, 4), {0, 1, 0, 1});
    world.step();
    std::vector<CanvasQuad> quads = build();
    ASSERT_EQ(quads.size(), 3u);
    EXPECT_FLOAT_EQ(quads[1].rect.x, 104);
    EXPECT_FLOAT_EQ(quads[1].rect.width, 792 * 0.25f);
    EXPECT_FLOAT_EQ(quads[2].rect.width, 792) << "only the first child is the fill";
    slider->set_value(100);
    EXPECT_FLOAT_EQ(build()[1].rect.width, 792);
    slider->set_value(0);
    // The bar and the second child remain. The fill is dropped from the list instead of staying in
    // it with zero width.
    EXPECT_EQ(build().size(), 2u) << "an empty fill draws nothing";
}

TEST_F(CanvasList, AToggleThatIsOnIsFramed) {
    // Has no Image and so no quad of its own. It covers the whole canvas, so the toggles'
    // rectangles can be read as canvas coordinates.
    GameObject* group = world.create("Group", canvas);
    group->add<UiRect>(UiRect::full());
    auto* g = group->add<engine::ToggleGroup>();
    GameObject* a = image(group, "A", UiRect::at(0, 0, 300, 100), {0.3f, 0.3f, 0.3f, 1});
    GameObject* b = image(group, "B", UiRect::at(0, 200, 300, 100), {0.3f, 0.3f, 0.3f, 1});
    auto* ta = a->add<engine::Toggle>();
    auto* tb = b->add<engine::Toggle>();
    ta->set_group(g);
    tb->set_group(g);
    world.step();
    // Turning B on must leave A off, or a second frame would make ten quads. B is also the last
    // image, which puts its four edges at indexes 2 to 5.
    tb->set_is_on(true);
    std::vector<CanvasQuad> quads = build();
    ASSERT_EQ(quads.size(), 6u) << "two images and the four edges of one frame";
    const Rect frame{0, 200, 300, 100};
    // The edges must lie within the toggle's own rectangle, so a frame never spills over its
    // neighbours.
    for (size_t i = 2; i < 6; ++i) {
        EXPECT_GE(quads[i].rect.x, frame.x);
        EXPECT_LE(quads[i].rect.right(), frame.right());
        EXPECT_GE(quads[i].rect.y, frame.y);
        EXPECT_LE(quads[i].rect.bottom(), frame.bottom());
    }
}

TEST_F(CanvasList, LabelsDrawOneGlyphQuadPerLetterInTheirRectangle) {
    GameObject* o = world.create("Label", canvas);
    o->add<UiRect>(UiRect::at(100, 100, 600, 200));
    auto* label = o->add<engine::Label>("Tap To Start", 60);
    label->color = {0.9f, 0.8f, 0.1f, 1};
    // Centred both ways, the text has room on all four sides, which is why the bounds below can be
    // strict: 100 to 700 across and 100 to 300 down.
    label->horizontal_align = engine::HorizontalAlign::Center;
    label->vertical_align = engine::VerticalAlign::Middle;
    world.step();
    std::vector<CanvasQuad> quads = build();
    ASSERT_EQ(quads.size(), 10u) << "12 characters less 2 spaces";
    for (const CanvasQuad& q : quads) {
        EXPECT_EQ(q.kind, QuadKind::Text);
        EXPECT_TRUE(near(q.color, label->color));
        EXPECT_GT(q.rect.x, 100);
        EXPECT_LT(q.rect.right(), 700);
        EXPECT_GT(q.rect.y, 100);
        EXPECT_LT(q.rect.bottom(), 300);
        EXPECT_GT(q.u1, q.u0);
    }
    // The typewriter's growing text: the layout follows every change.
    label->set_text("Tap");
    EXPECT_EQ(build().size(), 3u);
}

TEST_F(CanvasList, ParticlesUnderTheCanvasAreDrawnAroundTheirParentsCentre) {
    GameObject* parent = world.create("ConfettiParent", canvas);
    parent->add<UiRect>(UiRect::at(200, 400, 200, 100));
    GameObject* fx = world.create("Confetti", parent);
    // The scale turns particle units into canvas units: a start size of 0.5 times 30 gives the
    // expected width of 15.
    fx->transform().scale = Vec3::one() * 30;
    engine::ParticleSettings s;
    // One burst of five and no steady rate make the count exact. Speed 0 keeps the particles at
    // their origin, and a lifetime of 10 keeps them alive through both steps.
    s.burst_count = 5;
    s.rate_over_time = 0;
    s.start_speed = 0;
    s.start_size = 0.5f;
    s.start_lifetime = 10;
    fx->add<engine::ParticleSystem>(s);
    world.step();
    world.step();
    std::vector<CanvasQuad> quads = build();
    ASSERT_EQ(quads.size(), 5u);
    for (const CanvasQuad& q : quads) {
        EXPECT_EQ(q.kind, QuadKind::Disc);
        EXPECT_FLOAT_EQ(q.rect.width, 15);
        // The effect has no rectangle of its own, so its origin is the centre of the parent's: 200
        // + 200 / 2 = 300 and 400 + 100 / 2 = 450.
        EXPECT_NEAR(q.rect.center().x, 300, 1e-3f);
        EXPECT_NEAR(q.rect.center().y, 450, 1e-3f);
    }
}

// Every object here shares one mesh with two submeshes, so a visible object normally gives two
// list entries. The camera keeps its default place, which makes an object's z its expected depth.
class SceneList : public testing::Test {
protected:
    SceneList() {
        GameObject* cam = world.create("Camera");
        camera = cam->add<engine::Camera>();
        mesh = engine::Mesh::make("tri");
        mesh->positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
        mesh->indices = {0, 1, 2, 1, 3, 2};
        // Each pair is a first index and a count: the first triangle uses indices 0 to 2, the
        // second 3 to 5.
        mesh->submeshes = {{0, 3}, {3, 3}};
    }
    // The renderer gets the fixture's mesh itself, not a copy, so a later change to the mesh
    // reaches the objects already made. The position is relative to the parent when there is one.
    GameObject* thing(const char* name, Vec3 at, std::vector<std::shared_ptr<engine::Material>> materials,
                      GameObject* parent = nullptr) {
        GameObject* o = world.create(name, parent);
        o->transform().position = at;
        auto* r = o->add<engine::MeshRenderer>();
        r->mesh = mesh;
        r->materials = std::move(materials);
        return o;
    }
    platform::SceneDrawList build() {
        platform::SceneDrawList out;
        platform::build_scene_draw_list(world, *camera, out);
        return out;
    }

    engine::World world;
    engine::Camera* camera = nullptr;
    std::shared_ptr<engine::Mesh> mesh;
};

TEST_F(SceneList, OpaqueInSceneOrderSeeThroughFarToNearCanvasAndHiddenLeftOut) {
    auto solid = engine::Material::make("solid");
    auto glass = engine::Material::make("glass");
    // An alpha below 1 is what moves this material's items from the opaque list to the transparent
    // one.
    glass->set_color({1, 1, 1, 0.5f});
    GameObject* parent = world.create("Parent");
    parent->transform().position = {0, 0, 10};
    // Created before Far although it is closer, so creation order would give the wrong result.
    // With the parent at z = 10 the depths are 10 and 30, and Far's two submeshes must come first.
    thing("Near", {0, 0, 0}, {glass}, parent);
    thing("Far", {0, 0, 20}, {glass}, parent);
    thing("Box", {1, 2, 3}, {solid});
    thing("Hidden", {0, 0, 5}, {solid})->set_active(false);
    GameObject* canvas = world.create("Canvas");
    canvas->add<engine::Canvas>();
    // Active and solid, yet left out of the scene lists because it sits under a canvas.
    thing("OnCanvas", {0, 0, 5}, {solid}, canvas);
    world.step();
    platform::SceneDrawList list = build();
    // Two submeshes each; the one material serves both.
    ASSERT_EQ(list.opaque.size(), 2u);
    EXPECT_EQ(list.opaque[0].material, solid);
    EXPECT_EQ(list.opaque[1].range.first_index, 3u);
    EXPECT_EQ(list.opaque[1].model.translation_part(), (Vec3{1, 2, 3}));
    ASSERT_EQ(list.transparent.size(), 4u);
    EXPECT_FLOAT_EQ(list.transparent[0].depth, 30);
    EXPECT_FLOAT_EQ(list.transparent[3].depth, 10);
    EXPECT_EQ(list.transparent[3].model.translation_part(), (Vec3{0, 0, 10})) << "the parent's place counts";
}

TEST_F(SceneList, EachSubmeshTakesItsOwnMaterialAndTheLastServesTheRest) {
    auto a = engine::Material::make("a"), b = engine::Material::make("b");
    thing("Two", {}, {a, b});
    // A third submesh over all six indices, with only two materials given. It has none at its own
    // index and falls back to the last one, b.
    mesh->submeshes.push_back({0, 6});
    world.step();
    platform::SceneDrawList list = build();
    ASSERT_EQ(list.opaque.size(), 3u);
    EXPECT_EQ(list.opaque[0].material, a);
    EXPECT_EQ(list.opaque[1].material, b);
    EXPECT_EQ(list.opaque[2].material, b);
}

TEST_F(SceneList, SceneParticlesAreInWorldSpaceAndFollowTheirObject) {
    GameObject* fx = world.create("Sparks");
    fx->transform().position = {5, 0, 0};
    // Unlike on the canvas, position and size are world units: the start size of 1 doubles to 2,
    // and the centre is the object's own position.
    fx->transform().scale = Vec3::one() * 2;
    engine::ParticleSettings s;
    s.burst_count = 3;
    s.rate_over_time = 0;
    s.start_speed = 0;
    s.start_size = 1;
    s.start_lifetime = 10;
    fx->add<engine::ParticleSystem>(s);
    world.step();
    world.step();
    platform::SceneDrawList list = build();
    ASSERT_EQ(list.particles.size(), 3u);
    for (const auto& p : list.particles) {
        EXPECT_TRUE(engine::near(p.center, {5, 0, 0}));
        EXPECT_FLOAT_EQ(p.size, 2);
    }
}

}  // namespace

namespace {

// Content's box: each face its own four vertices, wound clockwise seen from outside.
std::shared_ptr<engine::Mesh> box() {
    engine::Assets assets;
    auto original = content::scene::box_mesh(assets, "box", {1, 2, 3}, {2, 4, 6});
    auto copy = engine::Mesh::make("copy");
    *copy = *original;
    // The caller gets a copy of its own, so cutting or flipping indices in one case cannot spoil
    // the next.
    return copy;
}

// Swapping the last two corners reverses the winding: 0, 1, 2 becomes 0, 2, 1. The positions stay
// as they are, and the triangle number must be below triangle_count().
void flip(engine::Mesh& m, size_t triangle) {
    std::swap(m.indices[triangle * 3 + 1], m.indices[triangle * 3 + 2]);
}

TEST(BackFaces, OnlyClosedMeshesWoundOutwardSkipThem) {
    // Neighbouring faces share no vertices, only places, so the check has to match edges by
    // position; by index alone even this whole box would count as open.
    EXPECT_TRUE(platform::closed_and_outward(*box()));

    auto open = box();
    open->indices.resize(open->indices.size() - 6);  // a face missing: its inside shows
    EXPECT_FALSE(platform::closed_and_outward(*open));

    auto one_flipped = box();
    flip(*one_flipped, 0);
    flip(*one_flipped, 1);
    EXPECT_FALSE(platform::closed_and_outward(*one_flipped));

    auto inside_out = box();
    // With every triangle flipped the mesh is still closed and its faces still agree with one
    // another. Only the outward direction is wrong, so this case tests that part alone.
    for (size_t t = 0; t < inside_out->triangle_count(); ++t) flip(*inside_out, t);
    EXPECT_FALSE(platform::closed_and_outward(*inside_out)) << "seen from inside, like a room's walls";

    engine::Mesh quad("quad");
    quad.positions = {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}};
    // The two triangles share just the diagonal from 0 to 2; the four outer edges belong to one
    // triangle each, so the mesh is not closed.
    quad.indices = {0, 1, 2, 0, 2, 3};
    EXPECT_FALSE(platform::closed_and_outward(quad)) << "a flat piece is seen from both sides";
}

}  // namespace

// The engine's perspective camera at the origin looking down +z (near 1, far 100, 90 degrees up and across).
TEST(ViewCulling, OnlyBoxesWhollyBeyondOneSideOfTheViewAreSkipped) {
    // At 90 degrees and aspect 1 the view reaches as far to each side as it is deep: at z = 10 it
    // spans -10 to 10 in x and y.
    const engine::Mat4 view = engine::Mat4::perspective(90.0f, 1.0f, 1.0f, 100.0f);
    struct Case {
        engine::Vec3 lo, hi;
        bool outside;
        const char* what;
    };
    // The box from -50 to 50 has no corner in view and still must be kept, so testing corners
    // alone is not enough: all eight must lie beyond the same side. The one from 20 to 30 does, as
    // the view reaches only 11 at its far face.
    const Case cases[] = {
        {{-1, -1, 9}, {1, 1, 11}, false, "straight ahead"},
        {{-50, -1, 9}, {50, 1, 11}, false, "wider than the view on both sides"},
        {{8, -1, 9}, {12, 1, 11}, false, "across the right edge"},
        {{20, -1, 9}, {30, 1, 11}, true, "wholly to the right"},
        {{-30, -1, 9}, {-20, 1, 11}, true, "wholly to the left"},
        {{-1, 20, 9}, {1, 30, 11}, true, "wholly above"},
        {{-1, -1, -9}, {1, 1, -5}, true, "behind the camera"},
        {{-0.1f, -0.1f, 0.2f}, {0.1f, 0.1f, 0.5f}, true, "nearer than the near plane"},
        {{-1, -1, 200}, {1, 1, 300}, true, "beyond the far plane"},
        {{-1, -1, 50}, {1, 1, 150}, false, "through the far plane"},
    };
    for (const Case& c : cases) EXPECT_EQ(platform::outside_view(view, c.lo, c.hi), c.outside) << c.what;
}
