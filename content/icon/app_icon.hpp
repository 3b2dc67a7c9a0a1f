#pragma once
// The game's icon, painted at any size: a magnifying glass over a fingerprint on a
// dark badge. The menu's icons are painted from it at build time (packaging/).

#include <cstdint>
#include <vector>

namespace content {

// RGBA rows from the top, size x size pixels, straight alpha, edges smoothed. Below 32
// pixels the fingerprint is left out: its lines would only blur the lens. Empty when
// size is not at least 1.
std::vector<uint8_t> paint_app_icon(int size);

}  // namespace content
