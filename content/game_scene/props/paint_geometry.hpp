#pragma once
// Pixel tests shared by the procedural painters (clue pictures, signs, faces).

#include <algorithm>
#include <cmath>

namespace content::paint {

inline float sq(float v) { return v * v; }

// Which side of the line a-b the point lies on (the sign), scaled by the line's length.
inline float edge(float px, float py, float ax, float ay, float bx, float by) {
    return (px - bx) * (ay - by) - (ax - bx) * (py - by);
}

// Whether the point lies in the triangle a-b-c, edges included, either winding.
inline bool in_triangle(float x, float y, float ax, float ay, float bx, float by, float cx, float cy) {
    const float d1 = edge(x, y, ax, ay, bx, by);
    const float d2 = edge(x, y, bx, by, cx, cy);
    const float d3 = edge(x, y, cx, cy, ax, ay);
    const bool neg = d1 < 0 || d2 < 0 || d3 < 0;
    const bool pos = d1 > 0 || d2 > 0 || d3 > 0;
    return !(neg && pos);
}

// Distance from the point to the segment a-b.
inline float segment_distance(float px, float py, float ax, float ay, float bx, float by) {
    const float vx = bx - ax, vy = by - ay;
    const float len2 = vx * vx + vy * vy;
    float t = len2 > 0 ? ((px - ax) * vx + (py - ay) * vy) / len2 : 0.0f;
    t = std::clamp(t, 0.0f, 1.0f);
    return std::hypot(px - (ax + t * vx), py - (ay + t * vy));
}

}  // namespace content::paint
