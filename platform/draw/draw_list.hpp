#pragma once
// What a frame draws, built on the CPU from the world with no GL, so that it
// can be tested: the scene's meshes and particles as the main camera sees
// them, and the canvas as a list of quads in draw order.
//
// The canvas's looks beyond the components' own fields:
//  - an element under a Selectable that is not interactable is greyed and
//    faded (the disabled look); one whose Selectable is held down is darkened
//    (the pressed look);
//  - a slider's first child is its fill: it is drawn only up to the value;
//  - a toggle that is on gets a bright frame, so the choice shows without colour;
//  - particles under a canvas are drawn in its pixels: one unit of the effect
//    is one canvas pixel times the effect object's scale, y up.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/assets/material.hpp"
#include "engine/assets/mesh.hpp"
#include "engine/assets/texture.hpp"
#include "engine/math.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/ui_rect.hpp"
#include "platform/draw/text/glyph_atlas.hpp"
#include "platform/draw/text/text_layout.hpp"

namespace engine {
class World;
class Camera;
class GameObject;
class Selectable;
}  // namespace engine

namespace platform {

// --- scene -----------------------------------------------------------------

struct MeshDraw {
    std::shared_ptr<engine::Mesh> mesh;
    std::shared_ptr<engine::Material> material;  // null draws plain white, lit
    engine::Submesh range;
    engine::Mat4 model;
    float depth = 0;  // along the camera's forward axis, for sorting see-through draws
    bool transparent = false;
    // What the material gives it, read once: its colour, main texture and that texture's
    // placement, and whether it is lit (every shader but "Unlit").
    engine::Color color;
    std::shared_ptr<engine::Texture> texture;
    engine::Vec2 uv_scale{1, 1}, uv_offset{0, 0};
    bool lit = true;
    // Where it comes from (a renderer and its submesh), and the revisions of what it draws.
    const void* source = nullptr;
    uint32_t part = 0;
    uint64_t mesh_revision = 0, texture_revision = 0;
    // Set by the renderer: its look has held long enough to be kept in a picture (still_layer.hpp).
    bool still = false;
};

// Whether two draws put the same pixels on the screen under the same view: the same mesh
// and revision, range, place, material values and texture revision.
bool same_look(const MeshDraw& a, const MeshDraw& b);

// One camera-facing square of a particle, in world space.
struct ParticleSprite {
    engine::Vec3 center;
    float size;
    engine::Color color;
    constexpr bool operator==(const ParticleSprite&) const = default;
};

struct SceneDrawList {
    std::vector<MeshDraw> opaque;       // near to far, so hidden pixels fail the depth test early
    std::vector<MeshDraw> transparent;  // far to near
    std::vector<ParticleSprite> particles;
    // Renderers marked over_scene, drawn last on a cleared depth buffer, sorted as above.
    std::vector<MeshDraw> over_opaque;
    std::vector<MeshDraw> over_transparent;

    void clear();
};

// Whether two lists draw the same: every draw the same look in the same order, particles equal.
bool same_scene(const SceneDrawList& a, const SceneDrawList& b);

// Every visible mesh and scene particle outside the canvases, as `camera` sees them.
void build_scene_draw_list(const engine::World& world, const engine::Camera& camera, SceneDrawList& out);

// Whether back faces of the mesh can be skipped: it is closed (every edge,
// by position, is shared by exactly two triangles running it opposite ways)
// and wound clockwise seen from outside, as content's boxes are. Open or
// two-sided pieces (discs, rings, outlines) answer false and are drawn whole.
bool closed_and_outward(const engine::Mesh& mesh);

// Whether the box from `lo` to `hi` (model space) lies wholly outside one side of the
// view that `mvp` projects to: then none of it is drawn, and a software renderer is
// spared shading and clipping its corners.
bool outside_view(const engine::Mat4& mvp, engine::Vec3 lo, engine::Vec3 hi);

// --- canvas ----------------------------------------------------------------

enum class QuadKind : uint8_t { Plain, Image, Text, Disc };

struct CanvasQuad {
    engine::Rect rect;  // canvas pixels
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
    engine::Color color;
    QuadKind kind = QuadKind::Plain;
    std::shared_ptr<engine::Texture> texture;  // QuadKind::Image only
    uint64_t texture_revision = 0;             // the texture's when the quad was made
    bool operator==(const CanvasQuad&) const = default;
};

// How an element under a Selectable looks: its colour is multiplied by this.
engine::Color selectable_tint(const engine::Selectable& selectable);

// Lays out labels (keeping each layout while its inputs stay the same) and
// turns their glyphs into quads on the atlas.
class TextPainter {
public:
    explicit TextPainter(const Font& font) : font_(font), atlas_(font) {}

    void add_label(const engine::Label& label, const engine::Rect& rect, engine::Color color,
                   std::vector<CanvasQuad>& out);
    // Forgets layouts of labels not drawn since the last call.
    void end_frame();

    const Font& font() const { return font_; }
    GlyphAtlas& atlas() { return atlas_; }

private:
    struct Cached {
        std::string text;
        float size = 0;
        engine::Rect rect;
        engine::HorizontalAlign horizontal{};
        engine::VerticalAlign vertical{};
        bool wrap = false;
        TextLayout layout;
        bool seen = true;
    };

    const Font& font_;
    GlyphAtlas atlas_;
    std::unordered_map<const engine::Label*, Cached> cache_;
};

// Every canvas element in draw order, bottom to top.
void build_canvas_draw_list(engine::World& world, TextPainter& text, std::vector<CanvasQuad>& out);

}  // namespace platform
