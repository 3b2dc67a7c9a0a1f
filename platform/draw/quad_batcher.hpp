#pragma once
// Groups canvas quads that draw alike (same program, texture, sampler and
// blending) into as few draws as possible without changing the picture: a
// quad moves back to join an earlier group of its kind only past quads it
// does not touch, so wherever two quads overlap, the later one stays on top.
// Each change of drawing state costs a software renderer about as much as a
// few thousand pixels, and the canvas alternates kinds often (a card, its
// picture, the next card, ...).

#include <cstdint>
#include <vector>

#include "engine/ui/ui_rect.hpp"

namespace platform {

class QuadBatcher {
public:
    struct Batch {
        uint64_t key = 0;
        std::vector<uint32_t> quads;  // in the order they were added
        engine::Rect bounds;          // around every quad of the batch
    };

    void clear();
    // Adds quad `index` (as the caller numbers them) drawn after every quad added before it that it touches.
    void add(uint32_t index, const engine::Rect& rect, uint64_t key);
    // The batches in draw order.
    const std::vector<Batch>& batches() const { return batches_; }

private:
    std::vector<Batch> batches_;
    std::vector<engine::Rect> rects_;  // by index
};

// Whether two rectangles share any point (touching edges count).
bool touches(const engine::Rect& a, const engine::Rect& b);

}  // namespace platform
