/*
 * Files each asset in the table for its type under the asset's own name, with all four overloads
 * going through one helper, so a texture and a mesh may share a name.
 */
#include "engine/assets/assets.hpp"

namespace engine {

namespace {
template <class Table, class Ptr>
Ptr put(Table& table, Ptr asset) {
    if (asset) table[asset->name()] = asset;
    return asset;
}
}  // namespace

std::shared_ptr<Texture> Assets::add(std::shared_ptr<Texture> texture) {
    return put(textures_, std::move(texture));
}
std::shared_ptr<Material> Assets::add(std::shared_ptr<Material> material) {
    return put(materials_, std::move(material));
}
std::shared_ptr<Mesh> Assets::add(std::shared_ptr<Mesh> mesh) {
    return put(meshes_, std::move(mesh));
}
std::shared_ptr<const AudioClip> Assets::add(std::shared_ptr<const AudioClip> clip) {
    return put(clips_, std::move(clip));
}

// Drops only the registry's references; an asset held elsewhere lives on.
void Assets::clear() {
    textures_.clear();
    materials_.clear();
    meshes_.clear();
    clips_.clear();
}

}  // namespace engine
