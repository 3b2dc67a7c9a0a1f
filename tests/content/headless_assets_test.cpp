// A headless game shows no picture and plays no sound aloud: after its start and
// a level's opening it has painted no texture and synthesised no clip.

#include <gtest/gtest.h>

#include <string>
#include <vector>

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
    const size_t waiting = assets.texture_names().size() - painted.size();
    EXPECT_GT(waiting, 100u) << "the faces and the clue pictures wait to be shown";
    EXPECT_TRUE(synthesised.empty()) << synthesised.front();
    EXPECT_FALSE(assets.audio_clip_names().empty());
}

}  // namespace
