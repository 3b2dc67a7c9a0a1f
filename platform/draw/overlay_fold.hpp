#pragma once
// A black see-through quad over the whole canvas (a panel dimming the game
// behind it) multiplies every pixel drawn before it by 1 - its alpha.
// Blending is linear, so drawing what lies under it with its colours already
// multiplied gives the same picture, without blending the whole window once
// more: that pass is what such a quad costs a software renderer, about a
// sixth of a frame. The factor goes into the colours drawn (the material's,
// the vertices', the clear colour), never into the shaders: a software
// renderer's fastest paths are for the simplest shaders.

#include <cstdint>
#include <vector>

#include "platform/draw/draw_list.hpp"

namespace platform {

struct FoldedOverlays {
    float scene = 1;              // the factor for the clear colour and the scene
    std::vector<float> quads;     // one per canvas quad: the factor for its colour
    std::vector<uint8_t> folded;  // one per canvas quad: 1 when it is not drawn, being taken into the rest
};

// Whether `quad` is one of those: plain, black, see-through (not clear) and over all of the reference canvas.
bool is_full_overlay(const CanvasQuad& quad);

// Takes every full overlay of `quads` (in draw order) into what is drawn before it.
void fold_overlays(const std::vector<CanvasQuad>& quads, FoldedOverlays& out);

// Nothing folded: every factor 1.
void fold_nothing(const std::vector<CanvasQuad>& quads, FoldedOverlays& out);

// `c` with its colour (not its alpha) multiplied by `factor`.
inline engine::Color dimmed(engine::Color c, float factor) {
    return {c.r * factor, c.g * factor, c.b * factor, c.a};
}

}  // namespace platform
