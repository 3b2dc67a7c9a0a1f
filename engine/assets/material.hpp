#pragma once
// A material: named texture, colour and number properties that renderers read
// ("_MainTex", "_Color", ...). Materials are shared: every renderer holding
// one sees a change at once. For a renderer of its own, copy() it.

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/assets/texture.hpp"
#include "engine/math.hpp"

namespace engine {

class Material {
public:
    static constexpr std::string_view kMainTexture = "_MainTex";
    static constexpr std::string_view kColor = "_Color";

    explicit Material(std::string name, std::string shader = "Standard");
    static std::shared_ptr<Material> make(std::string name, std::string shader = "Standard");
    // A separate material with the same properties (textures still shared).
    std::shared_ptr<Material> copy(std::string name) const;

    const std::string& name() const { return name_; }
    // What the renderer draws it with ("Standard" lit, "Unlit", ...).
    std::string shader;

    // Textures by property; an absent property reads as none.
    void set_texture(std::string_view property, std::shared_ptr<Texture> texture);
    std::shared_ptr<Texture> texture(std::string_view property) const;
    bool has_texture(std::string_view property) const { return texture(property) != nullptr; }
    // Where the texture is shifted and how often it repeats (defaults 0,0 and 1,1).
    void set_texture_offset(std::string_view property, Vec2 offset);
    Vec2 texture_offset(std::string_view property) const;
    void set_texture_scale(std::string_view property, Vec2 scale);
    Vec2 texture_scale(std::string_view property) const;

    // Colours by property; an absent one reads as white.
    void set_color(std::string_view property, Color colour);
    Color color(std::string_view property) const;
    bool has_color(std::string_view property) const;

    // Numbers by property ("_Glossiness", ...); an absent one reads as 0.
    void set_float(std::string_view property, float value);
    float get_float(std::string_view property) const;

    // The main texture and colour ("_MainTex", "_Color").
    std::shared_ptr<Texture> main_texture() const { return texture(kMainTexture); }
    void set_main_texture(std::shared_ptr<Texture> t) { set_texture(kMainTexture, std::move(t)); }
    Vec2 main_texture_offset() const { return texture_offset(kMainTexture); }
    void set_main_texture_offset(Vec2 offset) { set_texture_offset(kMainTexture, offset); }
    Vec2 main_texture_scale() const { return texture_scale(kMainTexture); }
    void set_main_texture_scale(Vec2 scale) { set_texture_scale(kMainTexture, scale); }
    Color color() const { return color(kColor); }
    void set_color(Color colour) { set_color(kColor, colour); }

private:
    struct TextureSlot {
        std::shared_ptr<Texture> texture;
        Vec2 offset{0, 0};
        Vec2 scale{1, 1};
    };
    const TextureSlot* slot(std::string_view property) const;
    TextureSlot& slot_for(std::string_view property);

    std::string name_;
    std::map<std::string, TextureSlot, std::less<>> textures_;
    std::map<std::string, Color, std::less<>> colors_;
    std::map<std::string, float, std::less<>> floats_;
};

}  // namespace engine
