#pragma once
// The registry of named assets: textures, materials, meshes and sound clips.
// The world owns one (World::assets()); it lives outside every scene, so what
// content registers at start-up survives scene loads. Adding under a name
// already taken replaces the entry (holders of the old one keep it).

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/material.hpp"
#include "engine/assets/mesh.hpp"
#include "engine/assets/texture.hpp"
#include "engine/audio/audio_clip.hpp"

namespace engine {

class Assets {
public:
    // Each returns what it was given, for chaining; a null asset is ignored.
    std::shared_ptr<Texture> add(std::shared_ptr<Texture> texture);
    std::shared_ptr<Material> add(std::shared_ptr<Material> material);
    std::shared_ptr<Mesh> add(std::shared_ptr<Mesh> mesh);
    std::shared_ptr<const AudioClip> add(std::shared_ptr<const AudioClip> clip);

    // nullptr when there is none by that name.
    std::shared_ptr<Texture> texture(std::string_view name) const { return get(textures_, name); }
    std::shared_ptr<Material> material(std::string_view name) const { return get(materials_, name); }
    std::shared_ptr<Mesh> mesh(std::string_view name) const { return get(meshes_, name); }
    std::shared_ptr<const AudioClip> audio_clip(std::string_view name) const { return get(clips_, name); }

    // Names in alphabetical order.
    std::vector<std::string> texture_names() const { return names(textures_); }
    std::vector<std::string> material_names() const { return names(materials_); }
    std::vector<std::string> mesh_names() const { return names(meshes_); }
    std::vector<std::string> audio_clip_names() const { return names(clips_); }

    void clear();

private:
    template <class T>
    using Table = std::map<std::string, std::shared_ptr<T>, std::less<>>;

    template <class T>
    static std::shared_ptr<T> get(const Table<T>& table, std::string_view name) {
        auto it = table.find(name);
        return it == table.end() ? nullptr : it->second;
    }
    template <class T>
    static std::vector<std::string> names(const Table<T>& table) {
        std::vector<std::string> out;
        for (auto& [name, asset] : table) out.push_back(name);
        return out;
    }

    Table<Texture> textures_;
    Table<Material> materials_;
    Table<Mesh> meshes_;
    Table<const AudioClip> clips_;
};

}  // namespace engine
