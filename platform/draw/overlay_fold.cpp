/*
 * Works out how much each canvas quad and the scene must be darkened so that full-canvas black
 * overlays need not be drawn. One pass from the top quad down gathers the factors, after
 * fold_nothing has sized and reset the output.
 */
#include "platform/draw/overlay_fold.hpp"

#include "engine/camera/camera.hpp"

namespace platform {

bool is_full_overlay(const CanvasQuad& q) {
    return q.kind == QuadKind::Plain && q.color.r == 0 && q.color.g == 0 && q.color.b == 0 && q.color.a > 0 &&
           q.color.a < 1 && q.rect.x <= 0 && q.rect.y <= 0 && q.rect.right() >= engine::kReferenceWidth &&
           q.rect.bottom() >= engine::kReferenceHeight;
}

void fold_overlays(const std::vector<CanvasQuad>& quads, FoldedOverlays& out) {
    fold_nothing(quads, out);
    // From the top down: a quad's colour is multiplied by every overlay above it.
    float above = 1;
    // With quads A, overlay 0.5, B, overlay 0.2, B gets 0.8, while A and the scene get 0.8 * 0.5 =
    // 0.4.
    for (size_t i = quads.size(); i-- > 0;) {
        if (is_full_overlay(quads[i])) {
            out.folded[i] = 1;
            above *= 1 - quads[i].color.a;
        }
        out.quads[i] = above;
    }
    out.scene = above;
}

void fold_nothing(const std::vector<CanvasQuad>& quads, FoldedOverlays& out) {
    out.scene = 1;
    out.quads.assign(quads.size(), 1.0f);
    out.folded.assign(quads.size(), 0);
}

}  // namespace platform
