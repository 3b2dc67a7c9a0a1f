#pragma once
// Which triangles of a textured draw can be sampled from the full-size image
// alone. Textures carry one mipmap level per pixel step (mipmap-nearest): a
// pixel stepping over at most √2 texels reads the full-size level with the
// same bilinear filter magnification uses. So where no pixel of a triangle can
// step over more than one texel, a sampler without mipmaps draws the same
// picture, and spares a software renderer the level-of-detail work at every
// pixel (a third of what a textured pixel costs it).

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/assets/mesh.hpp"
#include "engine/math.hpp"

namespace platform {

struct SamplingView {
    engine::Mat4 mvp;
    engine::Vec2 texels_per_uv{1, 1};  // the material's uv scale times the texture's size
    float viewport_width = 0, viewport_height = 0;  // pixels
    bool skip_counter_clockwise = false;  // back faces are culled (front faces run clockwise on screen)
};

// The most texels a pixel can step over along x or y anywhere a triangle shows: `clip` its corners in
// clip space, `texel` their texture coordinates in texels. The part inside the view is bounded, so a
// triangle reaching behind the eye or out of the view is judged by what is seen of it. 0 when nothing
// of it is drawn (wholly outside, no area, or culled), infinity when it cannot be bounded.
float max_texel_step(const engine::Vec4 clip[3], const engine::Vec2 texel[3], float viewport_width,
                     float viewport_height, bool skip_counter_clockwise);

struct SamplingRun {
    uint32_t first_index = 0;
    uint32_t index_count = 0;
    bool mipmapped = true;
};

// `range` of `mesh` as runs of consecutive triangles sharing a sampler: runs whose every drawn pixel
// steps over at most one texel are not mipmapped. Triangles that draw nothing join the run they are
// next to, so a box seen face on is one run. Indices past the mesh's vertices, or more than
// kMaxSamplingRuns runs, make the whole range one mipmapped run.
constexpr size_t kMaxSamplingRuns = 8;
void split_by_sampling(const engine::Mesh& mesh, engine::Submesh range, const SamplingView& view,
                       std::vector<SamplingRun>& out);

}  // namespace platform
