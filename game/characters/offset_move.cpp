/*
 * Computes the offset from the clock each frame instead of adding steps: at speed 3.65, two
 * seconds give 7.3.
 */
#include "game/characters/offset_move.hpp"

#include "engine/game_object.hpp"

void Offset_Move::start() {
    rend = object().get<engine::MeshRenderer>();
}

void Offset_Move::update() {
    const auto offset = static_cast<float>(time() * static_cast<double>(scrollSpeed));
    // Mat wins over the renderer's material; with neither, the frame is skipped.
    engine::Material* material = Mat ? Mat.get() : (rend ? rend->material() : nullptr);
    if (!material) return;
    material->set_main_texture_offset(IS_Y ? engine::Vec2{0, offset} : engine::Vec2{offset, 0});
}
