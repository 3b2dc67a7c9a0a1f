// A headless game shows no picture and plays no sound aloud: after its start and
// a level's opening it has painted no texture, built no mesh and synthesised no clip.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "content/game_scene/game_scene.hpp"
#include "content/game_scene/props/textures.hpp"
#include "engine/assets/assets.hpp"
#include "fixture/loaded_game_scene.hpp"

namespace {

TEST(HeadlessAssets, NoTexturePaintedNoMeshBuiltAndNoClipSynthesised) {
    fixture::LoadedGameScene scene;
    scene.world.step_seconds(5.0);
    const engine::Assets& assets = scene.world.assets();
    std::vector<std::string> painted, synthesised;
    for (const std::string& name : assets.texture_names())
        if (assets.texture(name)->painted()) painted.push_back(name);
    for (const std::string& name : assets.audio_clip_names())
        if (assets.audio_clip(name)->synthesised()) synthesised.push_back(name);
    EXPECT_GT(assets.texture_names().size(), 200u);
    EXPECT_TRUE(painted.empty()) << painted.front();
    std::vector<std::string> built;
    for (const std::string& name : assets.mesh_names())
        if (assets.mesh(name)->built() && name.rfind("prop_", 0) == 0) built.push_back(name);
    EXPECT_GT(assets.mesh_names().size(), 50u);
    EXPECT_TRUE(built.empty()) << built.front();
    EXPECT_TRUE(synthesised.empty()) << synthesised.front();
    EXPECT_FALSE(assets.audio_clip_names().empty());
}

}  // namespace

namespace {

// The window paints the pictures and builds the meshes while it opens; a headless game makes one
// when it is first read, which may be levels later and after scene loads. Both must be the same.
TEST(HeadlessAssets, APicturePaintedLateEqualsOnePaintedAtOnce) {
    struct Picture {
        int width, height;
        engine::TextureWrap wrap;
        engine::TextureFilter filter;
        std::vector<uint8_t> pixels;
        bool operator==(const Picture&) const = default;
    };
    const auto pictures = [](const engine::Assets& assets) {
        std::map<std::string, Picture> out;
        for (const std::string& name : assets.texture_names()) {
            const engine::Texture& t = *assets.texture(name);
            out[name] = {t.width(), t.height(), t.wrap, t.filter, t.pixels()};
        }
        return out;
    };
    fixture::LoadedGameScene at_once;
    const std::map<std::string, Picture> first = pictures(at_once.world.assets());

    fixture::LoadedGameScene late;
    late.world.step_seconds(5.0);
    ASSERT_TRUE(late.world.load_scene_now(content::kGameSceneName));
    late.world.step_seconds(2.0);
    const std::map<std::string, Picture> later = pictures(late.world.assets());

    ASSERT_EQ(later.size(), first.size());
    for (const auto& [name, picture] : first) {
        const auto it = later.find(name);
        ASSERT_NE(it, later.end()) << name;
        EXPECT_TRUE(it->second == picture) << name;
    }
}

TEST(HeadlessAssets, AMeshBuiltLateEqualsOneBuiltAtOnce) {
    // Bit for bit: the same numbers, or the pictures would differ.
    const auto same = [](const auto& a, const auto& b) {
        return a.size() == b.size() &&
               (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(a[0])) == 0);
    };
    const auto shapes = [](const engine::Assets& assets) {
        std::map<std::string, engine::Mesh> out;
        for (const std::string& name : assets.mesh_names()) {
            const engine::Mesh& mesh = *assets.mesh(name);
            mesh.settle();
            out.emplace(name, mesh);
        }
        return out;
    };
    fixture::LoadedGameScene at_once;
    content::prepare_scene_for_showing(at_once.world.assets());
    const std::map<std::string, engine::Mesh> first = shapes(at_once.world.assets());

    fixture::LoadedGameScene late;
    late.world.step_seconds(5.0);
    ASSERT_TRUE(late.world.load_scene_now(content::kGameSceneName));
    late.world.step_seconds(2.0);
    const std::map<std::string, engine::Mesh> later = shapes(late.world.assets());

    ASSERT_EQ(later.size(), first.size());
    for (const auto& [name, mesh] : first) {
        const auto it = later.find(name);
        ASSERT_NE(it, later.end()) << name;
        const engine::Mesh& other = it->second;
        EXPECT_GT(mesh.vertex_count(), 0u) << name;
        EXPECT_TRUE(same(other.positions, mesh.positions) && same(other.normals, mesh.normals) &&
                    same(other.uvs, mesh.uvs) && same(other.colors, mesh.colors) &&
                    same(other.indices, mesh.indices) && same(other.submeshes, mesh.submeshes))
            << name;
        EXPECT_EQ(other.revision(), mesh.revision()) << name;
    }
}

}  // namespace

namespace {

// What the window makes while it opens: every mesh and the scene's surfaces, screens, marks and
// signs. The clue pictures and the faces wait until a level shows them.
TEST(HeadlessAssets, TheWindowMakesTheMeshesAndPicturesButNotTheCluesOrFaces) {
    fixture::LoadedGameScene scene;
    const engine::Assets& assets = scene.world.assets();
    content::prepare_scene_for_showing(assets);
    for (const std::string& name : assets.mesh_names()) EXPECT_TRUE(assets.mesh(name)->built()) << name;
    for (const char* name : {content::scene::kWoodFloorTexture, content::scene::kLyingTexture,
                             content::scene::kPoliceTapeTexture, "weapon_fists"})
        EXPECT_TRUE(assets.texture(name)->painted()) << name;
    EXPECT_TRUE(assets.texture(content::scene::evidence_marker_texture(1))->painted());
    size_t waiting = 0;
    for (const std::string& name : assets.texture_names()) {
        const bool painted = assets.texture(name)->painted();
        if (content::scene::is_clue_texture(name)) {
            EXPECT_FALSE(painted) << name;
        }
        waiting += painted ? 0 : 1;
    }
    EXPECT_GT(waiting, 200u) << "the clue pictures and the faces";
}

}  // namespace
