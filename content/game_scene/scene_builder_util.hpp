#pragma once
// Small helpers the game scene's builders share: plain nodes, coloured boxes
// and interface widgets. Every helper names the object it makes and returns it,
// so a builder reads as a list of the scene's parts.

#include <functional>
#include <memory>
#include <string>

#include "engine/assets/material.hpp"
#include "engine/game_object.hpp"
#include "engine/math.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/ui_rect.hpp"

namespace engine {
class World;
class Button;
class Label;
}  // namespace engine

namespace content::scene {

using engine::Color;
using engine::GameObject;
using engine::Vec3;

// An opaque colour from 0-255 channels.
constexpr Color rgb(int r, int g, int b) {
    return {r / 255.0f, g / 255.0f, b / 255.0f, 1.0f};
}

// An empty node at a local position (and rotation, in degrees).
GameObject* make_node(engine::World& w, GameObject* parent, std::string name, Vec3 position = {},
                      Vec3 euler = {});

// A plain material, made once per name and kept in the world's assets.
std::shared_ptr<engine::Material> colour_material(engine::World& w, const std::string& name, Color colour);
// A material made anew on every load (replacing the one of the previous
// level), for materials the game changes during a level: each level starts
// from the scene's own state of them.
std::shared_ptr<engine::Material> fresh_material(engine::World& w, const std::string& name, Color colour,
                                                 const std::string& texture = "",
                                                 const std::string& shader = "Standard");
// A plain unlit material (for glows), made once per name.
std::shared_ptr<engine::Material> unlit_material(engine::World& w, const std::string& name, Color colour);
// A material showing a named texture (which must already be in the assets).
std::shared_ptr<engine::Material> texture_material(engine::World& w, const std::string& name,
                                                   const std::string& texture, Color tint = {});

// A box of `size` centred at `position` in the parent's space, drawn with `material`.
GameObject* make_box(engine::World& w, GameObject* parent, std::string name, Vec3 position, Vec3 size,
                     std::shared_ptr<engine::Material> material, Vec3 euler = {});
// The same with a plain colour (the material is named after the colour's role).
GameObject* make_box(engine::World& w, GameObject* parent, std::string name, Vec3 position, Vec3 size,
                     const std::string& material_name, Color colour, Vec3 euler = {});

// Sets the layer of the object and everything under it.
void set_layer_recursive(GameObject& object, int layer);
// Marks every mesh of the object and everything under it to be drawn over the rest of the scene.
void draw_over_scene(GameObject& object);

// --- interface ---------------------------------------------------------------

// A laid-out element with no graphic: it groups children and stops no pointer.
GameObject* make_group(engine::World& w, GameObject* parent, std::string name, const engine::UiRect& rect);
// A laid-out image; `blocks` decides whether it stops the pointer.
GameObject* make_image(engine::World& w, GameObject* parent, std::string name, const engine::UiRect& rect,
                       Color colour, std::string texture = "", bool blocks = true);
// The size of the question button's text: nothing the player must read is smaller.
inline constexpr float kReadingTextSize = 44.0f;

// A laid-out text label.
GameObject* make_label(engine::World& w, GameObject* parent, std::string name, const engine::UiRect& rect,
                       std::string text, float font_size = 48,
                       engine::HorizontalAlign h = engine::HorizontalAlign::Center,
                       engine::VerticalAlign v = engine::VerticalAlign::Middle, Color colour = {1, 1, 1, 1});
// An image with a button; `on_tap` (if any) is attached as its tap handler.
GameObject* make_button(engine::World& w, GameObject* parent, std::string name, const engine::UiRect& rect,
                        Color colour, std::function<void()> on_tap = {}, std::string texture = "");
// A button whose child 0 is its text label (named `name` + "_Text").
GameObject* make_text_button(engine::World& w, GameObject* parent, std::string name,
                             const engine::UiRect& rect, Color colour, std::string text, float font_size = 48,
                             std::function<void()> on_tap = {});

}  // namespace content::scene
