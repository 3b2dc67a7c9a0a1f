/*
 * Turns the world into flat lists for a renderer: mesh draws and particles for the scene, textured
 * or coloured quads for the canvas. The scene pass walks the object tree, multiplying matrices on
 * the way down, and then sorts the mesh lists by depth. The canvas pass follows the UI's own draw
 * order and takes text from TextPainter, which keeps layouts between frames. same_scene compares
 * two scene lists, while outside_view and closed_and_outward answer geometry questions about a box
 * and a mesh.
 */
#include "platform/draw/draw_list.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>

#include "engine/assets/assets.hpp"
#include "engine/assets/mesh_renderer.hpp"
#include "engine/camera/camera.hpp"
#include "engine/game_object.hpp"
#include "engine/particles/particle_system.hpp"
#include "engine/ui/ui.hpp"
#include "engine/world.hpp"

namespace platform {

using engine::Color;
using engine::GameObject;
using engine::Mat4;
using engine::Rect;
using engine::Vec2;
using engine::Vec3;

namespace {

Color multiply(Color a, Color b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

// A draw without a material counts as opaque, and so does an alpha within 0.001 of one. Only the
// material's colour decides; the texture is not looked at.
bool see_through(const engine::Material* m) {
    return m && m->color().a < 0.999f;
}

// Returning early skips the whole subtree, so children of an inactive or dying object are left out
// too. A Canvas ends the walk because its elements are drawn by build_canvas_draw_list.
void collect_scene(const GameObject& o, const Mat4& parent, const Mat4& view, SceneDrawList& out) {
    if (!o.active_in_hierarchy() || o.destroy_pending() || o.get<engine::Canvas>()) return;
    const Mat4 model = parent * o.local_matrix();
    for (const engine::MeshRenderer* r : o.get_all<engine::MeshRenderer>()) {
        if (!r->visible()) continue;
        // Depth is the view-space z of the object's origin, not of its nearest vertex, so the
        // submeshes of one renderer share it and the stable sort keeps them in order within a
        // list.
        const float depth = view.transform_point(model.translation_part()).z;
        const std::vector<engine::Submesh> ranges = r->mesh->draw_ranges();
        for (size_t i = 0; i < ranges.size(); ++i) {
            // When there are fewer materials than submeshes, the last one repeats: two materials
            // over four ranges are used as 0, 1, 1, 1.
            std::shared_ptr<engine::Material> material =
                r->materials.empty() ? nullptr : r->materials[std::min(i, r->materials.size() - 1)];
            MeshDraw draw;
            draw.mesh = r->mesh;
            draw.material = material;
            draw.range = ranges[i];
            draw.model = model;
            draw.depth = depth;
            draw.transparent = see_through(material.get());
            if (const engine::Material* m = material.get()) {
                draw.color = m->color();
                draw.texture = m->main_texture();
                draw.uv_scale = m->main_texture_scale();
                draw.uv_offset = m->main_texture_offset();
                draw.lit = m->shader != "Unlit";
            }
            draw.source = r;
            draw.part = static_cast<uint32_t>(i);
            // The revisions let same_look tell draws apart when the mesh or texture pointer is the
            // same but its revision has moved on.
            draw.mesh_revision = r->mesh->revision();
            draw.texture_revision = draw.texture ? draw.texture->revision() : 0;
            if (r->over_scene)
                (draw.transparent ? out.over_transparent : out.over_opaque).push_back(std::move(draw));
            else
                (draw.transparent ? out.transparent : out.opaque).push_back(std::move(draw));
        }
    }
    for (const engine::ParticleSystem* ps : o.get_all<engine::ParticleSystem>()) {
        if (!ps->active_and_enabled() || ps->particles().empty()) continue;
        const bool world_space = ps->settings.world_space;
        // Sizes follow the object's scale like its positions do.
        const float scale = world_space ? 1.0f : model.transform_vector(Vec3{1, 0, 0}).length();
        for (const engine::Particle& p : ps->particles()) {
            const Vec3 centre = world_space ? p.position : model.transform_point(p.position);
            out.particles.push_back({centre, p.size * scale, p.color});
        }
    }
    for (size_t i = 0; i < o.child_count(); ++i) collect_scene(*o.child(i), model, view, out);
}

// The rectangle an element without one of its own is placed at: its nearest laid-out ancestor's.
std::optional<Rect> rect_of_nearest(const GameObject& o) {
    for (const GameObject* a = &o; a; a = a->parent())
        if (auto r = engine::screen_rect_of(*a)) return r;
    return std::nullopt;
}

void add_frame(const Rect& r, float thickness, Color colour, std::vector<CanvasQuad>& out) {
    // Limiting the thickness to half of each side keeps opposite bars from crossing: a 100 by 12
    // rectangle with thickness 10 gets bars of 6.
    const float t = std::min({thickness, r.width * 0.5f, r.height * 0.5f});
    const auto quad = [&](Rect q) {
        out.push_back(CanvasQuad{q, 0, 0, 1, 1, colour, QuadKind::Plain, nullptr});
    };
    quad({r.x, r.y, r.width, t});
    quad({r.x, r.bottom() - t, r.width, t});
    // The side bars start below the top bar and stop above the bottom one, so no corner is covered
    // twice; with a see-through colour an overlap would show as a darker or denser square.
    quad({r.x, r.y + t, t, r.height - 2 * t});
    quad({r.right() - t, r.y + t, t, r.height - 2 * t});
}

// Places particles around the centre of the parent's nearest laid-out rectangle, or of the
// reference canvas when there is none. Canvas y grows downward, so the y offset is subtracted:
// with centre (540, 960), object position (0, 100), scale 2 and a particle at (10, 20), the disc
// is centred at (560, 820).
void add_canvas_particles(const GameObject& o, const engine::ParticleSystem& ps,
                          std::vector<CanvasQuad>& out) {
    const GameObject* anchor = o.parent();
    const std::optional<Rect> area = anchor ? rect_of_nearest(*anchor) : std::nullopt;
    const Vec2 centre = area ? area->center() : engine::reference_canvas_rect().center();
    const Vec3 s = o.transform().scale;
    const Vec3 at = o.transform().position;
    for (const engine::Particle& p : ps.particles()) {
        const float x = centre.x + (at.x + p.position.x * s.x);
        const float y = centre.y - (at.y + p.position.y * s.y);
        const float size = p.size * s.x;
        out.push_back(CanvasQuad{
            {x - size * 0.5f, y - size * 0.5f, size, size}, 0, 0, 1, 1, p.color, QuadKind::Disc, nullptr});
    }
}

}  // namespace

void SceneDrawList::clear() {
    // Clearing a vector keeps its capacity, so a list reused for every frame soon stops
    // allocating.
    opaque.clear();
    transparent.clear();
    particles.clear();
    over_opaque.clear();
    over_transparent.clear();
}

void build_scene_draw_list(const engine::World& world, const engine::Camera& camera, SceneDrawList& out) {
    out.clear();
    const Mat4 view = camera.view_matrix();
    for (const auto& root : world.roots()) collect_scene(*root, Mat4::identity(), view, out);
    const auto near_first = [](const MeshDraw& a, const MeshDraw& b) { return a.depth < b.depth; };
    const auto far_first = [](const MeshDraw& a, const MeshDraw& b) { return a.depth > b.depth; };
    // Near first lets the depth test reject hidden pixels early, while far first is what blending
    // needs. The sorts are stable, so draws of equal depth keep their tree order and do not swap
    // places from frame to frame. Particles stay in the order they were collected.
    std::stable_sort(out.opaque.begin(), out.opaque.end(), near_first);
    std::stable_sort(out.transparent.begin(), out.transparent.end(), far_first);
    std::stable_sort(out.over_opaque.begin(), out.over_opaque.end(), near_first);
    std::stable_sort(out.over_transparent.begin(), out.over_transparent.end(), far_first);
}

// Compares matrices exactly, so even the smallest movement counts as a change. Depth is not
// compared: a camera movement that leaves the order of the draws alone does not show up here.
bool same_look(const MeshDraw& a, const MeshDraw& b) {
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            if (a.model.m[c][r] != b.model.m[c][r]) return false;
    return a.mesh == b.mesh && a.mesh_revision == b.mesh_revision && a.range.first_index == b.range.first_index &&
           a.range.index_count == b.range.index_count && a.material == b.material && a.color == b.color &&
           a.texture == b.texture && a.texture_revision == b.texture_revision && a.uv_scale == b.uv_scale &&
           a.uv_offset == b.uv_offset && a.lit == b.lit && a.transparent == b.transparent && a.source == b.source &&
           a.part == b.part;
}

// Order matters as well as content, and lists of different length are never the same.
bool same_scene(const SceneDrawList& a, const SceneDrawList& b) {
    const auto same = [](const std::vector<MeshDraw>& x, const std::vector<MeshDraw>& y) {
        return std::equal(x.begin(), x.end(), y.begin(), y.end(), same_look);
    };
    return same(a.opaque, b.opaque) && same(a.transparent, b.transparent) && a.particles == b.particles &&
           same(a.over_opaque, b.over_opaque) && same(a.over_transparent, b.over_transparent);
}

// A box is outside only when all eight corners lie beyond the same plane. A large box around the
// view, with four corners past the left plane and four past the right, is therefore kept. The test
// can keep a box that is not visible, but it does not reject one that reaches into the view.
// Comparing with w instead of dividing by it also works for corners behind the camera.
bool outside_view(const engine::Mat4& mvp, engine::Vec3 lo, engine::Vec3 hi) {
    int out[6] = {};  // corners beyond -x, +x, -y, +y, -z (near), +z (far)
    for (int i = 0; i < 8; ++i) {
        // The bits of i choose the corner: i = 5 takes hi.x, lo.y and hi.z.
        const engine::Vec4 c =
            mvp * engine::Vec4{i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z, 1};
        out[0] += c.x < -c.w;
        out[1] += c.x > c.w;
        out[2] += c.y < -c.w;
        out[3] += c.y > c.w;
        out[4] += c.z < -c.w;
        out[5] += c.z > c.w;
    }
    return std::any_of(std::begin(out), std::end(out), [](int n) { return n == 8; });
}

bool closed_and_outward(const engine::Mesh& mesh) {
    // The indices are used below without a range check, so a mesh that reports a problem is turned
    // away first.
    if (!mesh.problem().empty() || mesh.indices.empty()) return false;
    // Vertices at the same place (faces of a box each have their own) are one corner.
    std::map<std::array<int64_t, 3>, uint32_t> corners;
    std::vector<uint32_t> corner_of(mesh.positions.size());
    for (size_t i = 0; i < mesh.positions.size(); ++i) {
        const Vec3 p = mesh.positions[i];
        const std::array<int64_t, 3> key{std::llround(p.x * 4096.0f), std::llround(p.y * 4096.0f),
                                         std::llround(p.z * 4096.0f)};
        // Positions are rounded to steps of 1/4096, so 0.5 and 0.50005 both become 2048 and share
        // a corner. emplace leaves an existing entry alone and returns it, so duplicates get the
        // number of the first vertex there.
        corner_of[i] = corners.emplace(key, static_cast<uint32_t>(corners.size())).first->second;
    }
    std::map<std::pair<uint32_t, uint32_t>, int> edges;  // directed edge -> uses
    double volume = 0;
    for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
        const uint32_t c[3] = {corner_of[mesh.indices[t]], corner_of[mesh.indices[t + 1]],
                               corner_of[mesh.indices[t + 2]]};
        if (c[0] == c[1] || c[1] == c[2] || c[0] == c[2]) return false;
        // Triangle 0, 1, 2 uses the edges 0-1, 1-2 and 2-0; its neighbour across the first must
        // run 1-0. The same direction twice means that a neighbour is wound the other way or that
        // too many triangles meet at the edge.
        for (int k = 0; k < 3; ++k)
            if (++edges[{c[k], c[(k + 1) % 3]}] > 1) return false;
        const Vec3 a = mesh.positions[mesh.indices[t]], b = mesh.positions[mesh.indices[t + 1]],
                   d = mesh.positions[mesh.indices[t + 2]];
        // Each term is six times the signed volume of the tetrahedron from the origin to the
        // triangle. Over a closed surface the sum does not depend on where the origin lies, and
        // since only its sign is used, the factor stays.
        volume += static_cast<double>(engine::dot(a, engine::cross(b, d)));
    }
    // An edge without its reverse borders a hole.
    for (const auto& [edge, uses] : edges)
        if (!edges.contains({edge.second, edge.first})) return false;
    // Clockwise seen from outside (left-handed) gives a positive signed volume.
    return volume > 0;
}

Color selectable_tint(const engine::Selectable& s) {
    // Being disabled is tested first, so a disabled element looks dim even while pressed.
    if (!s.is_interactable()) return {0.55f, 0.55f, 0.55f, 0.5f};
    if (s.is_pressed()) return {0.7f, 0.7f, 0.7f, 1.0f};
    return {1, 1, 1, 1};
}

// Layouts are cached by the label's address and redone when the text, size, rectangle, alignment
// or wrapping changes. Colour is not part of that check because it goes straight into the quads,
// so a fading label keeps its layout.
void TextPainter::add_label(const engine::Label& label, const Rect& rect, Color color,
                            std::vector<CanvasQuad>& out) {
    Cached& c = cache_[&label];
    if (c.layout.lines.empty() || c.text != label.text() || c.size != label.font_size || !(c.rect == rect) ||
        c.horizontal != label.horizontal_align || c.vertical != label.vertical_align ||
        c.wrap != label.wrap) {
        c.text = label.text();
        c.size = label.font_size;
        c.rect = rect;
        c.horizontal = label.horizontal_align;
        c.vertical = label.vertical_align;
        c.wrap = label.wrap;
        c.layout = layout_text(font_, c.text, c.size, rect, c.horizontal, c.vertical, c.wrap);
    }
    c.seen = true;
    // Atlas glyph measurements are in pixels at kSdfSize; at twice that font size, a glyph 10 wide
    // covers 20 on the canvas.
    const float k = label.font_size / Font::kSdfSize;
    for (const PlacedGlyph& g : c.layout.glyphs) {
        const AtlasGlyph& a = atlas_.glyph(g.codepoint);
        if (a.blank()) continue;
        out.push_back(CanvasQuad{
            {g.x + static_cast<float>(a.x_offset) * k, g.baseline + static_cast<float>(a.y_offset) * k,
             static_cast<float>(a.width) * k, static_cast<float>(a.height) * k},
            a.u0,
            a.v0,
            a.u1,
            a.v1,
            color,
            QuadKind::Text,
            nullptr});
    }
}

// Drops the layouts of labels that were not drawn since the last call, then resets the marks for
// the next frame. Calling it before all labels are added would throw away layouts still in use.
void TextPainter::end_frame() {
    std::erase_if(cache_, [](const auto& entry) { return !entry.second.seen; });
    for (auto& [label, cached] : cache_) cached.seen = false;
}

namespace {

void add_canvas(engine::World& world, TextPainter& text, std::vector<CanvasQuad>& out) {
    const engine::Assets& assets = world.assets();
    for (const engine::CanvasNode& node : engine::canvas_draw_order(world)) {
        GameObject& o = *node.object;
        const engine::Selectable* selectable = engine::selectable_for(o);
        const Color tint = selectable ? selectable_tint(*selectable) : Color{};
        // Particles come before the rectangle check because their object may have no rectangle of
        // its own.
        if (const auto* ps = o.get<engine::ParticleSystem>(); ps && ps->active_and_enabled()) {
            add_canvas_particles(o, *ps, out);
        }
        std::optional<Rect> rect = engine::screen_rect_of(o);
        if (!rect) continue;
        // A slider's fill ends at the value.
        if (const GameObject* parent = o.parent(); parent && parent->child(0) == &o) {
            if (const auto* slider = parent->get<engine::Slider>()) {
                // rect is a local copy, so the slider's layout is untouched: at value 0.25 a fill
                // 200 wide is drawn 50 wide, and at 0 the image below is skipped.
                rect->width *= std::clamp(slider->normalized_value(), 0.0f, 1.0f);
            }
        }
        if (const auto* image = o.get<engine::Image>(); image && image->enabled() && rect->width > 0) {
            CanvasQuad quad{*rect, 0, 0, 1, 1, multiply(image->color, tint), QuadKind::Plain, nullptr};
            if (!image->texture.empty()) {
                // If the texture is not found, the quad stays Plain and shows the image's colour
                // alone.
                if (auto texture = assets.texture(image->texture)) {
                    quad.kind = QuadKind::Image;
                    // The revision has to be read before the pointer is moved into the quad.
                    quad.texture_revision = texture->revision();
                    quad.texture = std::move(texture);
                }
            }
            // Nearly clear images (tap areas) change no pixel visibly but cost a software renderer dearly.
            if (quad.color.a >= 4.0f / 255.0f) out.push_back(std::move(quad));
        }
        if (const auto* toggle = o.get<engine::Toggle>(); toggle && toggle->enabled() && toggle->is_on()) {
            add_frame(*rect, 10.0f, multiply({1.0f, 0.85f, 0.2f, 1.0f}, tint), out);
        }
        if (const auto* label = o.get<engine::Label>(); label && label->enabled() && !label->text().empty()) {
            text.add_label(*label, *rect, multiply(label->color, tint), out);
        }
    }
}

}  // namespace

void build_canvas_draw_list(engine::World& world, TextPainter& text, std::vector<CanvasQuad>& out) {
    // Quads are appended, so a restart must remove only those added here and keep what the caller
    // already had.
    const size_t start = out.size();
    const uint64_t generation = text.atlas().generation();
    add_canvas(world, text, out);
    // A full atlas started over while building: the earlier glyphs point at stale places.
    if (text.atlas().generation() != generation) {
        out.resize(start);
        // The second pass looks every glyph up again but can reuse the cached text layouts,
        // because end_frame has not run yet.
        add_canvas(world, text, out);
    }
    text.end_frame();
}

}  // namespace platform
