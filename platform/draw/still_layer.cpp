#include "platform/draw/still_layer.hpp"

#include <algorithm>

namespace platform {

bool StillView::operator==(const StillView& o) const {
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            if (view_projection.m[c][r] != o.view_projection.m[c][r]) return false;
    return eye == o.eye && background == o.background && dim == o.dim && width == o.width && height == o.height;
}

void StillLayer::mark(const StillView& view, std::vector<MeshDraw>& opaque) {
    ++frame_;
    previous_view_ = view_;
    view_ = view;
    for (MeshDraw& d : opaque) {
        auto [it, added] = seen_.try_emplace(Key{d.source, d.part});
        Seen& s = it->second;
        // Not seen last frame counts as changed: it was hidden, or made, and may be again.
        if (added || s.seen + 1 != frame_ || !same_look(s.last, d)) {
            s.last = d;
            s.changed = frame_;
        }
        s.seen = frame_;
        d.still = frame_ - s.changed >= kSettleFrames;
    }
    // Draws gone a while are forgotten, and what they held let go.
    if (frame_ % 64 == 0) std::erase_if(seen_, [&](const auto& entry) { return entry.second.seen != frame_; });
}

StillLayer::Use StillLayer::plan(const std::vector<MeshDraw>& opaque) {
    const auto still = [](const MeshDraw& d) { return d.still; };
    if (std::none_of(opaque.begin(), opaque.end(), still)) return Use::None;
    if (kept_ && kept_view_ == view_) {
        // The same still draws in the same order: the kept picture is this frame's.
        auto kept = kept_draws_.begin();
        bool same = true;
        for (const MeshDraw& d : opaque) {
            if (!d.still) continue;
            if (kept == kept_draws_.end() || !same_look(*kept, d)) {
                same = false;
                break;
            }
            ++kept;
        }
        if (same && kept == kept_draws_.end()) return Use::Copy;
    }
    // A view that changed since the last frame will likely change again: nothing is kept while it moves.
    if (!(view_ == previous_view_)) {
        kept_ = false;
        kept_draws_.clear();
        return Use::None;
    }
    kept_ = true;
    kept_view_ = view_;
    kept_draws_.clear();
    std::copy_if(opaque.begin(), opaque.end(), std::back_inserter(kept_draws_), still);
    ++builds_;
    return Use::Build;
}

}  // namespace platform
