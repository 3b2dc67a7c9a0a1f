#pragma once
// The bookkeeping behind the renderer's kept picture of what stands still.
//
// While the view holds, the renderer draws the still opaque part of the scene
// once into a picture of its own (colour and depth) and, each frame, copies
// that picture and draws only the rest on top: the moving opaque draws, then
// every see-through draw far to near, the particles, the over-scene draws and
// the canvas, exactly as a whole frame would. A draw is still once its look
// (same_look) has held for kSettleFrames frames in a row, whatever made it
// change: a transform, a mesh, a material, a texture, an object shown. A draw
// that changes counts as moving at once; the kept picture, which showed it at
// its old place, is then drawn again without it. Nothing here touches GL.

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/draw/draw_list.hpp"

namespace platform {

// Everything the kept picture depends on besides its draws.
struct StillView {
    engine::Mat4 view_projection;
    engine::Vec3 eye;
    engine::Color background;  // dimmed as drawn
    float dim = 1;             // the factor folded into the scene's colours (overlay_fold.hpp)
    int width = 0, height = 0;
    bool operator==(const StillView& o) const;
};

class StillLayer {
public:
    // About half a second: a draw that moved is left out of the kept picture that long.
    static constexpr uint64_t kSettleFrames = 30;

    enum class Use {
        None,   // draw every opaque draw: nothing still, or the view is moving
        Build,  // draw the still ones, keep them, then draw the moving ones
        Copy,   // copy the kept picture, then draw the moving ones
    };

    // Every frame, drawn or not: marks each of `opaque` still or not (MeshDraw::still).
    void mark(const StillView& view, std::vector<MeshDraw>& opaque);
    // For a frame that is drawn, after mark(): how the opaque draws are drawn. Build takes
    // the frame's still draws as what the kept picture holds from now on.
    Use plan(const std::vector<MeshDraw>& opaque);
    // The kept picture is gone (its target was made again).
    void forget() { kept_ = false; }

    // How many times a picture was kept (for tests and benchmarks).
    uint64_t builds() const { return builds_; }

private:
    struct Key {
        const void* source;
        uint32_t part;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        size_t operator()(const Key& k) const {
            return std::hash<const void*>()(k.source) ^ (size_t{k.part} * 0x9E3779B97F4A7C15ull);
        }
    };
    struct Seen {
        MeshDraw last;  // holds its mesh, material and texture: their addresses cannot be reused meanwhile
        uint64_t changed = 0, seen = 0;
    };

    std::unordered_map<Key, Seen, KeyHash> seen_;
    uint64_t frame_ = 0;
    StillView view_, previous_view_;
    bool kept_ = false;
    StillView kept_view_;
    std::vector<MeshDraw> kept_draws_;
    uint64_t builds_ = 0;
};

}  // namespace platform
