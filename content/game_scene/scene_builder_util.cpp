/*
 * Builds the scene's objects in layers, each helper adding one thing to the object a simpler
 * helper made: a box is a node with a mesh, a text button is a button with a label under it, a
 * button is an image with a tap handler, and an image is a group with a picture. Objects are
 * created through the world under the given parent and returned as plain pointers for further
 * changes. Materials go through the world's assets by name, so boxes built with the same material
 * name share one material.
 */
#include "content/game_scene/scene_builder_util.hpp"

#include <utility>

#include "content/game_scene/props/meshes.hpp"
#include "engine/assets/assets.hpp"
#include "engine/assets/mesh_renderer.hpp"
#include "engine/ui/selectable.hpp"
#include "engine/world.hpp"

namespace content::scene {

GameObject* make_node(engine::World& w, GameObject* parent, std::string name, Vec3 position, Vec3 euler) {
    GameObject* o = w.create(std::move(name), parent);
    o->transform().position = position;
    o->transform().euler = euler;
    return o;
}

// The name alone decides the match: if "wall" was first made grey, a later call for "wall" in red
// still returns the grey one. Changing the returned material changes everything drawn with it.
std::shared_ptr<engine::Material> colour_material(engine::World& w, const std::string& name, Color colour) {
    // Materials live in the assets and outlive the scene; a reload reuses them.
    if (auto existing = w.assets().material(name)) return existing;
    auto m = engine::Material::make(name);
    m->set_color(colour);
    return w.assets().add(m);
}

// Unlike the other material helpers, this does no lookup first, so a change made during play is
// not carried into the next load. Objects already holding the earlier material keep that one
// through their shared pointer.
std::shared_ptr<engine::Material> fresh_material(engine::World& w, const std::string& name, Color colour,
                                                 const std::string& texture, const std::string& shader) {
    auto m = engine::Material::make(name, shader);
    m->set_color(colour);
    if (!texture.empty()) m->set_main_texture(w.assets().texture(texture));
    return w.assets().add(m);
}

std::shared_ptr<engine::Material> unlit_material(engine::World& w, const std::string& name, Color colour) {
    if (auto existing = w.assets().material(name)) return existing;
    auto m = engine::Material::make(name, "Unlit");
    m->set_color(colour);
    return w.assets().add(m);
}

// As with the plain colours, a name already in the assets wins, and the texture and tint passed
// here are then ignored.
std::shared_ptr<engine::Material> texture_material(engine::World& w, const std::string& name,
                                                   const std::string& texture, Color tint) {
    if (auto existing = w.assets().material(name)) return existing;
    auto m = engine::Material::make(name);
    m->set_color(tint);
    m->set_main_texture(w.assets().texture(texture));
    return w.assets().add(m);
}

GameObject* make_box(engine::World& w, GameObject* parent, std::string name, Vec3 position, Vec3 size,
                     std::shared_ptr<engine::Material> material, Vec3 euler) {
    GameObject* o = make_node(w, parent, std::move(name), position, euler);
    o->transform().scale = size;
    // The mesh is shared by all boxes, so the size lives in the transform's scale.
    o->add<engine::MeshRenderer>(unit_box_mesh(w.assets()), std::move(material));
    return o;
}

GameObject* make_box(engine::World& w, GameObject* parent, std::string name, Vec3 position, Vec3 size,
                     const std::string& material_name, Color colour, Vec3 euler) {
    return make_box(w, parent, std::move(name), position, size, colour_material(w, material_name, colour),
                    euler);
}

// Reaches only the children present at the time of the call, so call it once the subtree is built.
void set_layer_recursive(GameObject& object, int layer) {
    object.set_layer(layer);
    for (size_t i = 0; i < object.child_count(); ++i) set_layer_recursive(*object.child(i), layer);
}

void draw_over_scene(GameObject& object) {
    for (engine::MeshRenderer* r : object.get_all<engine::MeshRenderer>()) r->over_scene = true;
    for (size_t i = 0; i < object.child_count(); ++i) draw_over_scene(*object.child(i));
}

GameObject* make_group(engine::World& w, GameObject* parent, std::string name, const engine::UiRect& rect) {
    GameObject* o = w.create(std::move(name), parent);
    o->add<engine::UiRect>(rect);
    return o;
}

GameObject* make_image(engine::World& w, GameObject* parent, std::string name, const engine::UiRect& rect,
                       Color colour, std::string texture, bool blocks) {
    GameObject* o = make_group(w, parent, std::move(name), rect);
    auto* image = o->add<engine::Image>(std::move(texture), colour);
    image->raycast_target = blocks;
    return o;
}

GameObject* make_label(engine::World& w, GameObject* parent, std::string name, const engine::UiRect& rect,
                       std::string text, float font_size, engine::HorizontalAlign h, engine::VerticalAlign v,
                       Color colour) {
    GameObject* o = make_group(w, parent, std::move(name), rect);
    auto* label = o->add<engine::Label>(std::move(text), font_size);
    label->horizontal_align = h;
    label->vertical_align = v;
    label->color = colour;
    return o;
}

GameObject* make_button(engine::World& w, GameObject* parent, std::string name, const engine::UiRect& rect,
                        Color colour, std::function<void()> on_tap, std::string texture) {
    GameObject* o = make_image(w, parent, std::move(name), rect, colour, std::move(texture), true);
    auto* button = o->add<engine::Button>();
    // An empty std::function throws when called, so it is never attached; the caller can add a
    // listener later.
    if (on_tap) button->add_listener(std::move(on_tap));
    return o;
}

GameObject* make_text_button(engine::World& w, GameObject* parent, std::string name,
                             const engine::UiRect& rect, Color colour, std::string text, float font_size,
                             std::function<void()> on_tap) {
    // The name is copied here, not moved, because the next line still needs it: "Ask" gives a
    // label called "Ask_Text".
    GameObject* o = make_button(w, parent, name, rect, colour, std::move(on_tap));
    make_label(w, o, name + "_Text", engine::UiRect::inset(16, 8, 16, 8), std::move(text), font_size);
    return o;
}

}  // namespace content::scene
