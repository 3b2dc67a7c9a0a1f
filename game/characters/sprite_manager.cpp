#include "game/characters/sprite_manager.hpp"

namespace {
// A hundredth of a second: at phone frame rates, the next rendered frame.
constexpr double kFrameSeconds = 0.01;
}  // namespace

void SpriteManager::on_enable() {
    if (expressionSprites.empty()) return;
    start_routine(Flip());
}

void SpriteManager::on_disable() {
    // Routines outlive a disabled component; the mouth must stop with it.
    stop_all_routines();
}

engine::Routine SpriteManager::Flip() {
    size_t i = 0;
    while (!expressionSprites.empty()) {
        if (i >= expressionSprites.size()) i = 0;
        if (mouthMat) mouthMat->set_main_texture(expressionSprites[i]);
        co_await engine::Wait(kFrameSeconds);
        ++i;
    }
}
