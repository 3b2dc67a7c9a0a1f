/*
 * Stores a material's properties in three ordered maps, one each for texture slots, colours and
 * numbers. Setters create an entry on first use, while getters only look up and fall back to a
 * default, so reading an unknown property never adds it. A texture, its offset and its scale share
 * one slot, so they can be set in any order.
 */
#include "engine/assets/material.hpp"

namespace engine {

Material::Material(std::string name, std::string shader_name)
    : shader(std::move(shader_name)), name_(std::move(name)) {}

std::shared_ptr<Material> Material::make(std::string name, std::string shader_name) {
    return std::make_shared<Material>(std::move(name), std::move(shader_name));
}

std::shared_ptr<Material> Material::copy(std::string name) const {
    // Copies the maps but only the pointers to textures, so later set calls on either material
    // leave the other alone, while painting a shared texture shows in both.
    auto m = std::make_shared<Material>(*this);
    m->name_ = std::move(name);
    return m;
}

const Material::TextureSlot* Material::slot(std::string_view property) const {
    auto it = textures_.find(property);
    return it == textures_.end() ? nullptr : &it->second;
}

Material::TextureSlot& Material::slot_for(std::string_view property) {
    auto it = textures_.find(property);
    // The maps compare with std::less<>, so the lookup takes the string_view directly and a
    // std::string is built only when a new slot is needed.
    if (it == textures_.end()) it = textures_.emplace(std::string(property), TextureSlot{}).first;
    return it->second;
}

void Material::set_texture(std::string_view property, std::shared_ptr<Texture> texture) {
    slot_for(property).texture = std::move(texture);
}

std::shared_ptr<Texture> Material::texture(std::string_view property) const {
    const TextureSlot* s = slot(property);
    // A slot made by setting only an offset or scale holds no texture, so null comes back for it
    // too.
    return s ? s->texture : nullptr;
}

void Material::set_texture_offset(std::string_view property, Vec2 offset) {
    slot_for(property).offset = offset;
}

Vec2 Material::texture_offset(std::string_view property) const {
    const TextureSlot* s = slot(property);
    return s ? s->offset : Vec2{0, 0};
}

void Material::set_texture_scale(std::string_view property, Vec2 scale) {
    slot_for(property).scale = scale;
}

Vec2 Material::texture_scale(std::string_view property) const {
    const TextureSlot* s = slot(property);
    return s ? s->scale : Vec2{1, 1};
}

void Material::set_color(std::string_view property, Color colour) {
    auto it = colors_.find(property);
    if (it == colors_.end())
        colors_.emplace(std::string(property), colour);
    else
        it->second = colour;
}

Color Material::color(std::string_view property) const {
    auto it = colors_.find(property);
    return it == colors_.end() ? Color{} : it->second;
}

bool Material::has_color(std::string_view property) const {
    return colors_.find(property) != colors_.end();
}

void Material::set_float(std::string_view property, float value) {
    auto it = floats_.find(property);
    if (it == floats_.end())
        floats_.emplace(std::string(property), value);
    else
        it->second = value;
}

float Material::get_float(std::string_view property) const {
    auto it = floats_.find(property);
    return it == floats_.end() ? 0.0f : it->second;
}

}  // namespace engine
