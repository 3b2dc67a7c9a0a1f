// A headless game shows no picture and plays no sound aloud: after its start and
// a level's opening it has painted no texture and synthesised no clip.

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "content/game_scene/props/textures.hpp"
#include "engine/assets/assets.hpp"
#include "fixture/loaded_game_scene.hpp"

namespace {

TEST(HeadlessAssets, NoTexturePaintedAndNoClipSynthesised) {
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
    EXPECT_TRUE(synthesised.empty()) << synthesised.front();
    EXPECT_FALSE(assets.audio_clip_names().empty());
}

}  // namespace

namespace {

// The window paints every picture while it opens; a headless game paints one when it is
// first read, which may be levels later and after scene loads. Both must give the same picture.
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

}  // namespace

namespace {

// What the window paints while it opens: the scene's surfaces, screens, marks and signs. The
// clue pictures and the faces wait until a level shows them.
TEST(HeadlessAssets, TheWindowPaintsTheScenesPicturesButNotTheCluesOrFaces) {
    fixture::LoadedGameScene scene;
    const engine::Assets& assets = scene.world.assets();
    content::scene::paint_scene_textures(assets);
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
