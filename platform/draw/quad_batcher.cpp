/*
 * Sorts quads into batches by key while keeping overlapping quads in order. Each add searches from
 * the newest batch backwards and either joins one or opens a new one at the end. Indices refer to
 * rects_, so clear must start each new list.
 */
#include "platform/draw/quad_batcher.hpp"

#include <algorithm>

namespace platform {

bool touches(const engine::Rect& a, const engine::Rect& b) {
    return a.x <= b.right() && b.x <= a.right() && a.y <= b.bottom() && b.y <= a.bottom();
}

void QuadBatcher::clear() {
    batches_.clear();
    rects_.clear();
}

void QuadBatcher::add(uint32_t index, const engine::Rect& rect, uint64_t key) {
    if (rects_.size() <= index) rects_.resize(size_t{index} + 1);
    rects_[index] = rect;
    // Back through the batches: join the nearest one of the same key, unless a quad it touches is drawn
    // after that batch.
    for (size_t b = batches_.size(); b-- > 0;) {
        Batch& batch = batches_[b];
        if (batch.key == key) {
            batch.quads.push_back(index);
            // Taken before x and y move, since right() and bottom() depend on them.
            const float right = std::max(batch.bounds.right(), rect.right());
            const float bottom = std::max(batch.bounds.bottom(), rect.bottom());
            batch.bounds.x = std::min(batch.bounds.x, rect.x);
            batch.bounds.y = std::min(batch.bounds.y, rect.y);
            batch.bounds.width = right - batch.bounds.x;
            batch.bounds.height = bottom - batch.bounds.y;
            return;
        }
        // The bounds are a cheap first test; they may span gaps, so only a touched quad inside
        // blocks the way.
        if (!touches(batch.bounds, rect)) continue;
        const bool blocked = std::any_of(batch.quads.begin(), batch.quads.end(),
                                         [&](uint32_t q) { return touches(rects_[q], rect); });
        if (blocked) break;
    }
    batches_.push_back({key, {index}, rect});
}

}  // namespace platform
