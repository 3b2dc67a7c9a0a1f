// The OpenGL 3.3 core renderer behind Renderer. Two programs: one for meshes
// (lit or unlit, textured and tinted) and one for flat sprites (the canvas's
// quads and text, and the scene's particles as camera-facing squares).
// The browser build runs the same code on WebGL 2 (OpenGL ES 3.0): only the
// header and the shaders' first lines differ.

#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <unordered_map>

#include "engine/assets/assets.hpp"
#include "engine/camera/camera.hpp"
#include "engine/game_object.hpp"
#include "engine/world.hpp"
#include "platform/desktop/render/renderer.hpp"
#include "platform/draw/draw_list.hpp"
#include "platform/draw/overlay_fold.hpp"
#include "platform/draw/quad_batcher.hpp"
#include "platform/draw/still_layer.hpp"
#include "platform/draw/text/font.hpp"
#include "platform/draw/texture_sampling.hpp"

namespace platform {

namespace {

using engine::Color;
using engine::Mat4;
using engine::Vec3;

// The shaders come in variants chosen by #define lines before the body: a software
// renderer runs both sides of every branch, so each draw gets a program holding only
// the work it needs. Mesh variants: TEXTURED; LIT (per pixel), VERTEX_LIT (meshes whose
// triangles are flat, each with one normal: the light is the same over a triangle, so it
// is worked out at the corners) or FLAT (lit, no normals: facing the viewer).
constexpr const char* kMeshVertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec4 a_color;
uniform mat4 u_mvp;
uniform mat4 u_model;
uniform mat3 u_normal_matrix;
uniform vec4 u_uv_transform;
uniform vec4 u_color;
uniform vec3 u_to_light;
uniform vec3 u_light;
uniform vec3 u_ambient;
#ifdef FLAT
out vec3 v_world;
#endif
#ifdef LIT
out vec3 v_normal;
#endif
#ifdef TEXTURED
out vec2 v_uv;
#endif
out vec4 v_color;
void main() {
#ifdef FLAT
    v_world = (u_model * vec4(a_position, 1.0)).xyz;
#endif
#ifdef LIT
    v_normal = u_normal_matrix * a_normal;
#endif
#ifdef TEXTURED
    v_uv = a_uv * u_uv_transform.xy + u_uv_transform.zw;
#endif
    v_color = u_color * a_color;
#ifdef VERTEX_LIT
    vec3 n = normalize(u_normal_matrix * a_normal);
    v_color.rgb *= u_ambient + u_light * max(dot(n, u_to_light), 0.0);
#endif
    gl_Position = u_mvp * vec4(a_position, 1.0);
}
)";

constexpr const char* kMeshFragment = R"(
#ifdef FLAT
in vec3 v_world;
#endif
#ifdef LIT
in vec3 v_normal;
#endif
#ifdef TEXTURED
in vec2 v_uv;
#endif
in vec4 v_color;
uniform sampler2D u_texture;
uniform vec3 u_to_light;
uniform vec3 u_light;
uniform vec3 u_ambient;
uniform vec3 u_eye;
out vec4 o_color;
void main() {
    vec4 c = v_color;
#ifdef TEXTURED
    c *= texture(u_texture, v_uv);
#endif
#if defined(LIT) || defined(FLAT)
#ifdef FLAT
    vec3 n = cross(dFdx(v_world), dFdy(v_world));
    if (dot(n, u_eye - v_world) < 0.0) n = -n;
#else
    vec3 n = v_normal;
#endif
    n = normalize(n);
    c.rgb *= u_ambient + u_light * max(dot(n, u_to_light), 0.0);
#endif
    o_color = c;
}
)";

constexpr const char* kSpriteVertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
uniform mat4 u_transform;
#ifndef PLAIN
out vec2 v_uv;
#endif
out vec4 v_color;
void main() {
#ifndef PLAIN
    v_uv = a_uv;
#endif
    v_color = a_color;
    gl_Position = u_transform * vec4(a_position, 1.0);
}
)";

// One variant per QuadKind: PLAIN, IMAGE, TEXT (distance field in .r), DISC. OPAQUE ones
// (drawn without blending) never discard: a software renderer then lets a quad that covers
// a whole tile drop what was drawn there before instead of shading it.
constexpr const char* kSpriteFragment = R"(
#ifndef PLAIN
in vec2 v_uv;
#endif
in vec4 v_color;
uniform sampler2D u_texture;
uniform float u_text_edge;
out vec4 o_color;
void main() {
    vec4 c = v_color;
#if defined(IMAGE)
    c *= texture(u_texture, v_uv);
#elif defined(TEXT)
    float d = texture(u_texture, v_uv).r;
    float w = max(fwidth(d) * 0.75, 0.01);
    c.a *= smoothstep(u_text_edge - w, u_text_edge + w, d);
#elif defined(DISC)
    float r = length(v_uv * 2.0 - 1.0);
    c.a *= 1.0 - smoothstep(0.6, 1.0, r);
#endif
#ifndef OPAQUE
    if (c.a <= 0.0) discard;
#endif
    o_color = c;
}
)";

#ifdef __EMSCRIPTEN__
constexpr const char* kShaderHead = "#version 300 es\nprecision highp float;\n";
#else
constexpr const char* kShaderHead = "#version 330 core\n";
#endif

GLuint compile(GLenum type, const std::string& defines, const char* body, std::string& error) {
    GLuint shader = glCreateShader(type);
    const std::string head = kShaderHead + defines;
    const char* parts[2] = {head.c_str(), body};
    glShaderSource(shader, 2, parts, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        error = std::string("a shader does not compile: ") + log;
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

GLuint link(const std::string& defines, const char* vertex, const char* fragment, std::string& error) {
    GLuint vs = compile(GL_VERTEX_SHADER, defines, vertex, error);
    if (!vs) return 0;
    GLuint fs = compile(GL_FRAGMENT_SHADER, defines, fragment, error);
    if (!fs) {
        glDeleteShader(vs);
        return 0;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(program, sizeof log, nullptr, log);
        error = std::string("a shader program does not link: ") + log;
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

struct Vertex2D {
    float x, y, z;
    float u, v;
    float r, g, b, a;
};

struct GpuMesh {
    std::weak_ptr<engine::Mesh> owner;
    uint64_t revision = 0;
    GLuint vao = 0, vbo = 0, ebo = 0;
    bool normals = false, uvs = false, colors = false;  // normals: all of them usable
    bool drawable = false;
    bool cull = false;     // closed and wound outward: back faces can be skipped
    bool faceted = false;  // each triangle's corners share one normal
    size_t index_count = 0;
    Vec3 lo, hi;  // the box around its positions
};

struct GpuTexture {
    std::weak_ptr<engine::Texture> owner;
    uint64_t revision = 0;
    GLuint id = 0;
    bool usable = false;
    bool opaque = false;  // every pixel's alpha is 255
    bool point = false, repeat = false;
    int width = 0, height = 0;
};

// How a texture is read; samplers override the textures' own settings.
enum class Sampling { Point, FullSize, Mipmapped, kCount };

// The next mipmap level of RGBA rows: each pixel samples the larger level bilinearly at its
// centre (clamped at the edges), as a linear blit does; exactly halved sizes average 2 x 2.
void half_size(const uint8_t* src, int w, int h, int nw, int nh, std::vector<uint8_t>& out) {
    out.resize(static_cast<size_t>(nw) * static_cast<size_t>(nh) * 4);
    const auto at = [&](int x, int y, int c) {
        x = std::clamp(x, 0, w - 1);
        y = std::clamp(y, 0, h - 1);
        return static_cast<float>(
            src[(static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4 +
                static_cast<size_t>(c)]);
    };
    for (int y = 0; y < nh; ++y) {
        const float sy =
            (static_cast<float>(y) + 0.5f) * static_cast<float>(h) / static_cast<float>(nh) - 0.5f;
        const int y0 = static_cast<int>(std::floor(sy));
        const float fy = sy - static_cast<float>(y0);
        for (int x = 0; x < nw; ++x) {
            const float sx =
                (static_cast<float>(x) + 0.5f) * static_cast<float>(w) / static_cast<float>(nw) - 0.5f;
            const int x0 = static_cast<int>(std::floor(sx));
            const float fx = sx - static_cast<float>(x0);
            for (int c = 0; c < 4; ++c) {
                const float top = at(x0, y0, c) * (1 - fx) + at(x0 + 1, y0, c) * fx;
                const float bottom = at(x0, y0 + 1, c) * (1 - fx) + at(x0 + 1, y0 + 1, c) * fx;
                const float v = top * (1 - fy) + bottom * fy;
                out[(static_cast<size_t>(y) * static_cast<size_t>(nw) + static_cast<size_t>(x)) * 4 +
                    static_cast<size_t>(c)] = static_cast<uint8_t>(std::clamp(v + 0.5f, 0.0f, 255.0f));
            }
        }
    }
}

// An off-screen picture the size of the viewport: colour and depth.
struct Target {
    GLuint fbo = 0, colour = 0, depth = 0;
    int width = 0, height = 0;
};

#ifdef __EMSCRIPTEN__
constexpr GLenum kPictureLayout = GL_RGBA;
#else
// Laid out as a window's pixels usually are (blue first), so that a software renderer can copy
// a picture into the window byte for byte instead of drawing it there; an unsized format lets
// the driver take the layout of the pixels given.
constexpr GLenum kPictureLayout = GL_BGRA;
#endif

// How the window stores depth, to be matched by a picture copied into it with its depth.
struct DepthFormat {
    GLenum internal = 0;  // 0: none that a picture can match
    bool stencil = false;
};

DepthFormat window_depth_format() {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    GLint type = GL_NONE, bits = 0, kind = GL_NONE, stencil_type = GL_NONE, stencil_bits = 0;
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &type);
    if (type != GL_NONE) {
        glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH, GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE, &bits);
        glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH, GL_FRAMEBUFFER_ATTACHMENT_COMPONENT_TYPE,
                                              &kind);
    }
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_STENCIL, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE,
                                          &stencil_type);
    if (stencil_type != GL_NONE)
        glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_STENCIL, GL_FRAMEBUFFER_ATTACHMENT_STENCIL_SIZE,
                                              &stencil_bits);
    while (glGetError() != GL_NO_ERROR) {
    }
    if (stencil_bits > 0) return bits == 24 && stencil_bits == 8 ? DepthFormat{GL_DEPTH24_STENCIL8, true} : DepthFormat{};
    if (kind == GL_FLOAT && bits == 32) return {GL_DEPTH_COMPONENT32F, false};
    if (bits == 16) return {GL_DEPTH_COMPONENT16, false};
    if (bits == 24) return {GL_DEPTH_COMPONENT24, false};
#ifndef __EMSCRIPTEN__
    if (bits == 32) return {GL_DEPTH_COMPONENT32, false};
#endif
    return {};
}

void free_target(Target& t) {
    glDeleteFramebuffers(1, &t.fbo);
    glDeleteTextures(1, &t.colour);
    glDeleteRenderbuffers(1, &t.depth);
    t = {};
}

// False when the driver cannot draw into such a picture.
bool make_target(Target& t, int width, int height, DepthFormat depth) {
    free_target(t);
    t.width = width;
    t.height = height;
    glGenTextures(1, &t.colour);
    glBindTexture(GL_TEXTURE_2D, t.colour);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, kPictureLayout, GL_UNSIGNED_BYTE, nullptr);
    glGenRenderbuffers(1, &t.depth);
    glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
    glRenderbufferStorage(GL_RENDERBUFFER, depth.internal, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glGenFramebuffers(1, &t.fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.colour, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, depth.stencil ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT,
                              GL_RENDERBUFFER, t.depth);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return complete;
}

// The upper 3 x 3 of the inverse transpose: normals stay at right angles under any scale.
void normal_matrix(const Mat4& model, float out[9]) {
    const Mat4 inv = model.inverse();
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r) out[c * 3 + r] = inv.m[r][c];
}

class GlRenderer final : public Renderer {
public:
    bool init(std::string& error);
    ~GlRenderer() override;

    bool draw(engine::World& world, int window_width, int window_height, const Viewport& viewport,
              float shake_x, float shake_y) override;
    void show_again() override { compose_last(); }
    std::vector<uint8_t> read_pixels(int window_width, int window_height) override;
    Counts counts() const override {
        Counts c = counts_;
        c.kept = still_layer_.builds();
        return c;
    }

private:
    // Mesh program variants: these bits or'd.
    static constexpr int kTextured = 1, kLit = 2, kVertexLit = 4, kFlat = 6, kMeshVariants = 8;
    struct MeshProgram {
        GLuint id = 0;
        GLint mvp, model, normal_matrix, uv_transform, color, texture, to_light, light, ambient, eye;
    };
    struct SpriteProgram {
        GLuint id = 0;
        GLint transform, texture, edge;
    };
    static constexpr int kSpriteVariants = 8;  // QuadKind * 2 + opaque; Plain and Image only are opaque
    struct Batch {
        GLuint texture;
        QuadKind kind;
        GLint first;
        GLsizei count;
        bool opaque = false;  // drawn without blending
        GLuint sampler = 0;   // 0: the texture's own settings
    };

    // Each program is linked when first drawn with: a frame uses a few of them and every
    // linked program holds the driver's memory. Null when it does not link (the reason goes
    // to standard error, once).
    const MeshProgram* mesh_program(int variant);
    const SpriteProgram* sprite_program(int variant);
    bool link_mesh_program(int variant, std::string& error);
    bool link_sprite_program(int variant, std::string& error);
    void note_link_failure(int slot, const std::string& error);

    GpuMesh* mesh_for(const std::shared_ptr<engine::Mesh>& mesh);
    // Null when there is no texture or it has no pixels.
    const GpuTexture* texture_for(const std::shared_ptr<engine::Texture>& texture);
    GLuint sampler(const GpuTexture& texture, Sampling sampling) const {
        return samplers_[texture.repeat ? 1 : 0][static_cast<int>(texture.point ? Sampling::Point : sampling)];
    }
    void upload_atlas();
    // Which of a list draw_meshes() draws.
    enum class Which { All, Still, Moving };
    void draw_meshes(const std::vector<MeshDraw>& draws, const Mat4& view_projection, Which which = Which::All);
    // Where and how a frame goes into the window.
    struct Shown {
        int window_width = 0, window_height = 0;
        Viewport viewport;
        int shake_x = 0, shake_y = 0;
        bool operator==(const Shown&) const = default;
    };
    // Everything a frame is drawn from.
    struct Frame {
        SceneDrawList scene;
        std::vector<CanvasQuad> canvas;
        FoldedOverlays folds;
        bool camera = false;
        StillView view;
        Vec3 right, up;  // the camera's, for the particles
        Shown shown;
        StillLayer::Use use = StillLayer::Use::None;
    };
    // Draws `f` into the window's back buffer.
    void compose(const Frame& f);
    void draw_scene(const Frame& f);
    // The kept still part into the window where `f` puts its picture (the window's framebuffer
    // bound, its viewport and scissor set); false when the driver cannot copy it (then nothing
    // is kept from now on).
    bool copy_still(const Frame& f);
    // The last frame drawn, into the back buffer again.
    void compose_last();
    // The quads of the frame's canvas, but those its folds took into the rest.
    void draw_canvas(const Frame& f);
    // Appends a quad's two triangles; `corners` top-left, top-right, bottom-right, bottom-left.
    void push_quad(const Vec3 corners[4], float u0, float v0, float u1, float v1, Color c);
    void flush_sprites(const Mat4& transform);
    void purge();

    std::unique_ptr<Font> font_;
    std::unique_ptr<TextPainter> text_;
    MeshProgram mesh_programs_[kMeshVariants];
    SpriteProgram sprite_programs_[kSpriteVariants];
    bool link_failed_[kMeshVariants + kSpriteVariants] = {};  // mesh variants, then sprite ones
    GLuint sprite_vao_ = 0, sprite_vbo_ = 0;
    GLuint atlas_ = 0;
    uint64_t atlas_revision_ = 0;
    int atlas_height_ = 0;  // of the texture's storage; 0 before the first upload
    GLuint white_ = 0;  // a 1 x 1 texture for batches that sample nothing
    GLuint samplers_[2][static_cast<int>(Sampling::kCount)] = {};  // by clamp / repeat, then Sampling
    float viewport_width_ = 0, viewport_height_ = 0;
    std::vector<SamplingRun> runs_;

    std::unordered_map<const engine::Mesh*, GpuMesh> meshes_;
    std::unordered_map<const engine::Texture*, GpuTexture> textures_;
    QuadBatcher batcher_;
    std::vector<Batch> styles_;  // by canvas quad: how it draws
    std::vector<Vertex2D> sprites_;
    std::vector<Batch> batches_;
    uint64_t frames_ = 1;                     // counts the frame being drawn: 0 is no frame
    uint64_t lit_frame_[kMeshVariants] = {};  // the frame whose light each mesh program has
    Vec3 to_light_, eye_;

    float dim_ = 1;  // the frame's scene factor (overlay_fold.hpp)

    // still_ keeps the scene's still part (still_layer.hpp), drawn once and copied into the
    // window each frame. What the last drawn frame was made of is kept: to tell whether the
    // next one would be the same, and to draw it again for a screenshot or a window uncovered.
    Target still_;
    DepthFormat depth_format_;  // the window's, which still_ takes to be copied in with its depth
    bool keep_ = true;          // whether the still part can be kept
    bool copied_once_ = false;
    // The kept picture is drawn with its top row first in memory, as a window's is (clip
    // control's upper-left origin), so that the copy into the window needs no turning over: a
    // software renderer then copies the bytes, else it draws the picture in (1.5 ms).
    bool top_down_ = false;
    StillLayer still_layer_;
    Frame frame_, last_;
    bool have_picture_ = false;
    bool back_holds_last_ = false;  // the latest draw() drew (the back buffer has it unless presented since)
    bool draw_again_ = false;       // the last frame drawn came at a new window size
    Counts counts_;
};

bool GlRenderer::init(std::string& error) {
#ifndef __EMSCRIPTEN__
    if (epoxy_gl_version() < 33) {
        error = "OpenGL 3.3 is needed; this context has " + std::to_string(epoxy_gl_version() / 10) + "." +
                std::to_string(epoxy_gl_version() % 10);
        return false;
    }
#endif
    font_ = Font::load(kDefaultFontPath, &error);
    if (!font_) return false;
    text_ = std::make_unique<TextPainter>(*font_);

    // Every frame draws text: that its program links shows that this context compiles ours.
    if (!link_sprite_program(static_cast<int>(QuadKind::Text) * 2, error)) return false;

    glGenVertexArrays(1, &sprite_vao_);
    glGenBuffers(1, &sprite_vbo_);
    glBindVertexArray(sprite_vao_);
    glBindBuffer(GL_ARRAY_BUFFER, sprite_vbo_);
    const auto stride = static_cast<GLsizei>(sizeof(Vertex2D));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex2D, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex2D, u)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex2D, r)));
    glBindVertexArray(0);

    for (int repeat = 0; repeat < 2; ++repeat) {
        glGenSamplers(static_cast<GLsizei>(Sampling::kCount), samplers_[repeat]);
        for (int k = 0; k < static_cast<int>(Sampling::kCount); ++k) {
            const GLuint id = samplers_[repeat][k];
            const auto sampling = static_cast<Sampling>(k);
            const GLint wrap = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
            // One mipmap level per pixel: blending two levels (trilinear) costs a software renderer
            // much more and shows no difference on the game's textures.
            const GLint min = sampling == Sampling::Point      ? GL_NEAREST
                              : sampling == Sampling::FullSize ? GL_LINEAR
                                                               : GL_LINEAR_MIPMAP_NEAREST;
            glSamplerParameteri(id, GL_TEXTURE_MIN_FILTER, min);
            glSamplerParameteri(id, GL_TEXTURE_MAG_FILTER, sampling == Sampling::Point ? GL_NEAREST : GL_LINEAR);
            glSamplerParameteri(id, GL_TEXTURE_WRAP_S, wrap);
            glSamplerParameteri(id, GL_TEXTURE_WRAP_T, wrap);
        }
    }

    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glGenTextures(1, &atlas_);
    glBindTexture(GL_TEXTURE_2D, atlas_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

    const uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &white_);
    glBindTexture(GL_TEXTURE_2D, white_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);

#ifndef __EMSCRIPTEN__
    top_down_ = epoxy_gl_version() >= 45 || epoxy_has_gl_extension("GL_ARB_clip_control");
#endif
    depth_format_ = window_depth_format();
    keep_ = depth_format_.internal != 0;
    if (GLenum e = glGetError(); e != GL_NO_ERROR) {
        error = "setting up OpenGL failed (error " + std::to_string(e) + ")";
        return false;
    }
    return true;
}

bool GlRenderer::link_mesh_program(int variant, std::string& error) {
    std::string defines;
    if (variant & kTextured) defines += "#define TEXTURED\n";
    const int light = variant & kFlat;
    if (light == kLit) defines += "#define LIT\n";
    if (light == kVertexLit) defines += "#define VERTEX_LIT\n";
    if (light == kFlat) defines += "#define FLAT\n";
    MeshProgram& p = mesh_programs_[variant];
    p.id = link(defines, kMeshVertex, kMeshFragment, error);
    if (!p.id) return false;
    const auto at = [&](const char* name) { return glGetUniformLocation(p.id, name); };
    p.mvp = at("u_mvp");
    p.model = at("u_model");
    p.normal_matrix = at("u_normal_matrix");
    p.uv_transform = at("u_uv_transform");
    p.color = at("u_color");
    p.texture = at("u_texture");
    p.to_light = at("u_to_light");
    p.light = at("u_light");
    p.ambient = at("u_ambient");
    p.eye = at("u_eye");
    return true;
}

bool GlRenderer::link_sprite_program(int variant, std::string& error) {
    const char* kind_defines[4] = {"#define PLAIN\n", "#define IMAGE\n", "#define TEXT\n", "#define DISC\n"};
    SpriteProgram& p = sprite_programs_[variant];
    p.id = link(std::string(kind_defines[variant / 2]) + (variant % 2 == 1 ? "#define OPAQUE\n" : ""),
                kSpriteVertex, kSpriteFragment, error);
    if (!p.id) return false;
    p.transform = glGetUniformLocation(p.id, "u_transform");
    p.texture = glGetUniformLocation(p.id, "u_texture");
    p.edge = glGetUniformLocation(p.id, "u_text_edge");
    return true;
}

const GlRenderer::MeshProgram* GlRenderer::mesh_program(int variant) {
    if (!mesh_programs_[variant].id && !link_failed_[variant]) {
        std::string error;
        if (!link_mesh_program(variant, error)) note_link_failure(variant, error);
    }
    return mesh_programs_[variant].id ? &mesh_programs_[variant] : nullptr;
}

const GlRenderer::SpriteProgram* GlRenderer::sprite_program(int variant) {
    if (!sprite_programs_[variant].id && !link_failed_[kMeshVariants + variant]) {
        std::string error;
        if (!link_sprite_program(variant, error)) note_link_failure(kMeshVariants + variant, error);
    }
    return sprite_programs_[variant].id ? &sprite_programs_[variant] : nullptr;
}

void GlRenderer::note_link_failure(int slot, const std::string& error) {
    link_failed_[slot] = true;
    // The draws that need it are left out; the rest of the picture still shows.
    std::fprintf(stderr, "alibi: part of the picture cannot be drawn: %s\n", error.c_str());
}

GlRenderer::~GlRenderer() {
    for (auto& [key, m] : meshes_) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ebo);
    }
    for (auto& [key, t] : textures_) glDeleteTextures(1, &t.id);
    glDeleteTextures(1, &atlas_);
    glDeleteTextures(1, &white_);
    for (auto& row : samplers_) glDeleteSamplers(static_cast<GLsizei>(Sampling::kCount), row);
    glDeleteVertexArrays(1, &sprite_vao_);
    glDeleteBuffers(1, &sprite_vbo_);
    for (const MeshProgram& p : mesh_programs_)
        if (p.id) glDeleteProgram(p.id);
    for (const SpriteProgram& p : sprite_programs_)
        if (p.id) glDeleteProgram(p.id);
    free_target(still_);
}

GpuMesh* GlRenderer::mesh_for(const std::shared_ptr<engine::Mesh>& mesh) {
    GpuMesh& g = meshes_[mesh.get()];
    if (g.owner.lock() == mesh && g.revision == mesh->revision()) return g.drawable ? &g : nullptr;
    g.owner = mesh;
    g.revision = mesh->revision();
    g.drawable = mesh->problem().empty() && !mesh->indices.empty();
    if (!g.drawable) return nullptr;
    g.cull = closed_and_outward(*mesh);
    if (!g.vao) {
        glGenVertexArrays(1, &g.vao);
        glGenBuffers(1, &g.vbo);
        glGenBuffers(1, &g.ebo);
    }
    const size_t n = mesh->positions.size();
    g.lo = g.hi = n ? mesh->positions[0] : Vec3{};
    for (const Vec3& p : mesh->positions) {
        g.lo = {std::min(g.lo.x, p.x), std::min(g.lo.y, p.y), std::min(g.lo.z, p.z)};
        g.hi = {std::max(g.hi.x, p.x), std::max(g.hi.y, p.y), std::max(g.hi.z, p.z)};
    }
    // A zero normal cannot be lit smoothly: such meshes are lit flat, facing the viewer.
    g.normals = mesh->normals.size() == n &&
                std::none_of(mesh->normals.begin(), mesh->normals.end(),
                             [](const engine::Vec3& v) { return engine::dot(v, v) < 1e-8f; });
    g.uvs = mesh->uvs.size() == n;
    g.colors = mesh->colors.size() == n;
    const size_t pos_bytes = n * sizeof(engine::Vec3);
    const size_t normal_bytes = g.normals ? n * sizeof(engine::Vec3) : 0;
    const size_t uv_bytes = g.uvs ? n * sizeof(engine::Vec2) : 0;
    const size_t color_bytes = g.colors ? n * sizeof(Color) : 0;
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(pos_bytes + normal_bytes + uv_bytes + color_bytes),
                 nullptr, GL_STATIC_DRAW);
    size_t offset = 0;
    const auto section = [&](GLuint attribute, int components, const void* data, size_t bytes) {
        if (bytes == 0) {
            glDisableVertexAttribArray(attribute);
            return;
        }
        glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(offset), static_cast<GLsizeiptr>(bytes), data);
        glEnableVertexAttribArray(attribute);
        glVertexAttribPointer(attribute, components, GL_FLOAT, GL_FALSE, 0, reinterpret_cast<void*>(offset));
        offset += bytes;
    };
    g.faceted = g.normals;
    for (size_t t = 0; g.faceted && t + 2 < mesh->indices.size(); t += 3) {
        const auto& nr = mesh->normals;
        const uint32_t a = mesh->indices[t], b = mesh->indices[t + 1], c = mesh->indices[t + 2];
        if (a >= n || b >= n || c >= n) break;
        const auto same = [](engine::Vec3 p, engine::Vec3 q) {
            return std::abs(p.x - q.x) < 1e-6f && std::abs(p.y - q.y) < 1e-6f && std::abs(p.z - q.z) < 1e-6f;
        };
        g.faceted = same(nr[a], nr[b]) && same(nr[a], nr[c]);
    }
    section(0, 3, mesh->positions.data(), pos_bytes);
    section(1, 3, mesh->normals.data(), normal_bytes);
    section(2, 2, mesh->uvs.data(), uv_bytes);
    section(3, 4, mesh->colors.data(), color_bytes);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ebo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh->indices.size() * sizeof(uint32_t)),
                 mesh->indices.data(), GL_STATIC_DRAW);
    g.index_count = mesh->indices.size();
    glBindVertexArray(0);
    return &g;
}

const GpuTexture* GlRenderer::texture_for(const std::shared_ptr<engine::Texture>& texture) {
    if (!texture) return nullptr;
    GpuTexture& g = textures_[texture.get()];
    if (g.owner.lock() == texture && g.revision == texture->revision()) return g.usable ? &g : nullptr;
    g.owner = texture;
    g.revision = texture->revision();
    g.usable = texture->width() > 0 && texture->height() > 0;
    if (!g.usable) return nullptr;
    const std::vector<uint8_t>& px = texture->pixels();
    g.opaque = true;
    for (size_t i = 3; g.opaque && i < px.size(); i += 4) g.opaque = px[i] == 255;
    g.point = texture->filter == engine::TextureFilter::Point;
    g.repeat = texture->wrap == engine::TextureWrap::Repeat;
    g.width = texture->width();
    g.height = texture->height();
    if (!g.id) glGenTextures(1, &g.id);
    glBindTexture(GL_TEXTURE_2D, g.id);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture->width(), texture->height(), 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, texture->pixels().data());
    if (!g.point) {
        // The smaller levels are made here: a software renderer makes them by drawing, which
        // first compiles shaders for it and holds up the first frame.
        int w = texture->width(), h = texture->height();
        std::vector<uint8_t> level = texture->pixels(), next;
        for (GLint n = 1; w > 1 || h > 1; ++n) {
            const int nw = std::max(1, w / 2), nh = std::max(1, h / 2);
            half_size(level.data(), w, h, nw, nh, next);
            glTexImage2D(GL_TEXTURE_2D, n, GL_RGBA8, nw, nh, 0, GL_RGBA, GL_UNSIGNED_BYTE, next.data());
            level.swap(next);
            w = nw;
            h = nh;
        }
    }
    return &g;
}

void GlRenderer::upload_atlas() {
    GlyphAtlas& atlas = text_->atlas();
    if (atlas.revision() == atlas_revision_) return;
    atlas_revision_ = atlas.revision();
    glBindTexture(GL_TEXTURE_2D, atlas_);
    if (atlas.height() != atlas_height_) {
        // Grown (or the first time): storage of the new size.
        atlas_height_ = atlas.height();
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, GlyphAtlas::kSize, atlas_height_, 0, GL_RED, GL_UNSIGNED_BYTE,
                     atlas.pixels().data());
    } else {
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, GlyphAtlas::kSize, atlas_height_, GL_RED, GL_UNSIGNED_BYTE,
                        atlas.pixels().data());
    }
}

void GlRenderer::draw_meshes(const std::vector<MeshDraw>& draws, const Mat4& view_projection, Which which) {
    int current = -1;
    for (const MeshDraw& d : draws) {
        if ((which == Which::Still && !d.still) || (which == Which::Moving && d.still)) continue;
        GpuMesh* g = mesh_for(d.mesh);
        if (!g || size_t{d.range.first_index} + d.range.index_count > g->index_count ||
            d.range.index_count == 0)
            continue;
        const Mat4 mvp = view_projection * d.model;
        if (outside_view(mvp, g->lo, g->hi)) continue;
        const GpuTexture* texture = texture_for(d.texture);
        const int light = !d.lit ? 0 : !g->normals ? kFlat : g->faceted ? kVertexLit : kLit;
        const int variant = (texture ? kTextured : 0) | light;
        const MeshProgram* program = mesh_program(variant);
        if (!program) continue;
        const MeshProgram& p = *program;
        if (variant != current) {
            current = variant;
            glUseProgram(p.id);
            if (lit_frame_[variant] != frames_) {
                lit_frame_[variant] = frames_;
                glUniform1i(p.texture, 0);
                glUniform3f(p.to_light, to_light_.x, to_light_.y, to_light_.z);
                glUniform3f(p.light, 0.6f, 0.58f, 0.55f);
                glUniform3f(p.ambient, 0.5f, 0.5f, 0.55f);
                glUniform3f(p.eye, eye_.x, eye_.y, eye_.z);
            }
        }
        glUniformMatrix4fv(p.mvp, 1, GL_FALSE, &mvp.m[0][0]);
        if (light == kFlat) glUniformMatrix4fv(p.model, 1, GL_FALSE, &d.model.m[0][0]);
        if (light == kLit || light == kVertexLit) {
            float nm[9];
            normal_matrix(d.model, nm);
            glUniformMatrix3fv(p.normal_matrix, 1, GL_FALSE, nm);
        }
        const Color c = dimmed(d.color, dim_);
        glUniform4f(p.color, c.r, c.g, c.b, c.a);
        // See-through draws show their far side too.
        const bool cull = g->cull && !d.transparent;
        runs_.clear();
        if (texture) {
            glBindTexture(GL_TEXTURE_2D, texture->id);
            const engine::Vec2 scale = d.uv_scale;
            const engine::Vec2 offset = d.uv_offset;
            // Rows are uploaded top first, so v = 0 is the image's top row, as content lays out its uvs.
            glUniform4f(p.uv_transform, scale.x, scale.y, offset.x, offset.y);
            const SamplingView view{mvp,
                                    {scale.x * static_cast<float>(texture->width),
                                     scale.y * static_cast<float>(texture->height)},
                                    viewport_width_,
                                    viewport_height_,
                                    cull};
            if (!texture->point) split_by_sampling(*d.mesh, d.range, view, runs_);
        }
        if (runs_.empty()) runs_.push_back({d.range.first_index, d.range.index_count, true});
        glBindVertexArray(g->vao);
        if (cull)
            glEnable(GL_CULL_FACE);
        else
            glDisable(GL_CULL_FACE);
        if (!g->uvs) glVertexAttrib2f(2, 0, 0);
        if (!g->colors) glVertexAttrib4f(3, 1, 1, 1, 1);
        for (const SamplingRun& run : runs_) {
            if (texture)
                glBindSampler(0, sampler(*texture, run.mipmapped ? Sampling::Mipmapped : Sampling::FullSize));
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(run.index_count), GL_UNSIGNED_INT,
                           reinterpret_cast<void*>(size_t{run.first_index} * sizeof(uint32_t)));
        }
    }
    glBindSampler(0, 0);
}

void GlRenderer::draw_scene(const Frame& f) {
    const SceneDrawList& scene = f.scene;
    const Mat4& view_projection = f.view.view_projection;
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glActiveTexture(GL_TEXTURE0);
    // Content winds clockwise seen from outside; closed meshes skip their back faces.
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);
    // The opaque draws hide one another by depth alone, so the still ones may come first, from
    // the kept picture, and the moving ones after: the same picture.
    bool copied = false;
    if (f.use == StillLayer::Use::Build) {
        const Viewport& v = f.shown.viewport;
        if (!still_.fbo) keep_ = make_target(still_, v.width, v.height, depth_format_);
        if (keep_) {
            glBindFramebuffer(GL_FRAMEBUFFER, still_.fbo);
#ifndef __EMSCRIPTEN__
            if (top_down_) glClipControl(GL_UPPER_LEFT, GL_NEGATIVE_ONE_TO_ONE);
#endif
            glDisable(GL_SCISSOR_TEST);
            glViewport(0, 0, v.width, v.height);
            glClearColor(f.view.background.r, f.view.background.g, f.view.background.b, 1);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | (depth_format_.stencil ? GL_STENCIL_BUFFER_BIT : 0));
            draw_meshes(scene.opaque, view_projection, Which::Still);
#ifndef __EMSCRIPTEN__
            if (top_down_) glClipControl(GL_LOWER_LEFT, GL_NEGATIVE_ONE_TO_ONE);
#endif
        }
    }
    if (f.use != StillLayer::Use::None) {
        // Back into the window, where the picture goes.
        const Shown& w = f.shown;
        const Viewport& v = w.viewport;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(v.x + w.shake_x, w.window_height - v.y - v.height - w.shake_y, v.width, v.height);
        glEnable(GL_SCISSOR_TEST);
        glScissor(v.x, w.window_height - v.y - v.height, v.width, v.height);
        copied = keep_ && copy_still(f);
        if (!copied) {
            // Nothing kept after all: the viewport cleared as the copy would have covered it.
            glClearColor(f.view.background.r, f.view.background.g, f.view.background.b, 1);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        }
    }
    if (copied) {
        if (f.use == StillLayer::Use::Copy) ++counts_.copied;
        draw_meshes(scene.opaque, view_projection, Which::Moving);
    } else {
        draw_meshes(scene.opaque, view_projection);
    }
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    draw_meshes(scene.transparent, view_projection);

    if (!scene.particles.empty()) {
        for (const ParticleSprite& p : scene.particles) {
            const Vec3 h = f.right * (p.size * 0.5f), v = f.up * (p.size * 0.5f);
            const Vec3 corners[4] = {p.center - h + v, p.center + h + v, p.center + h - v, p.center - h - v};
            push_quad(corners, 0, 0, 1, 1, dimmed(p.color, dim_));
        }
        batches_.push_back({white_, QuadKind::Disc, 0, static_cast<GLsizei>(sprites_.size())});
        flush_sprites(view_projection);
    }
    glDepthMask(GL_TRUE);
    if (!scene.over_opaque.empty() || !scene.over_transparent.empty()) {
        // Over everything drawn so far, its own parts still hiding one another.
        glClear(GL_DEPTH_BUFFER_BIT);
        glDisable(GL_BLEND);
        draw_meshes(scene.over_opaque, view_projection);
        glDisable(GL_CULL_FACE);
        glEnable(GL_BLEND);
        glDepthMask(GL_FALSE);
        draw_meshes(scene.over_transparent, view_projection);
        glDepthMask(GL_TRUE);
    }
    glDisable(GL_DEPTH_TEST);
}

bool GlRenderer::copy_still(const Frame& f) {
    const Shown& w = f.shown;
    const Viewport& v = w.viewport;
    // The part of the moved picture inside the viewport, copied without a scissor (which would
    // make the driver draw it). Rows from the top of the picture, px across, py down ...
    const int sx = w.shake_x, sy = w.shake_y;
    const int px0 = std::max(0, -sx), px1 = std::min(v.width, v.width - sx);
    const int py0 = std::max(0, -sy), py1 = std::min(v.height, v.height - sy);
    if (px1 > px0 && py1 > py0) {
        // ... to these window rows (GL's, from the bottom): the picture's top to the upper one.
        const int top = w.window_height - (v.y + py0 + sy), low = w.window_height - (v.y + py1 + sy);
        const int dx0 = v.x + px0 + sx, dx1 = v.x + px1 + sx;
        const GLbitfield mask =
            GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | (depth_format_.stencil ? GL_STENCIL_BUFFER_BIT : 0);
        // The first copy tells whether the driver takes the window's depth from a picture.
        const bool first = !copied_once_;
        copied_once_ = true;
        if (first)
            while (glGetError() != GL_NO_ERROR) {
            }
        glDisable(GL_SCISSOR_TEST);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, still_.fbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        if (top_down_)
            glBlitFramebuffer(px0, py0, px1, py1, dx0, top, dx1, low, mask, GL_NEAREST);
        else
            glBlitFramebuffer(px0, v.height - py1, px1, v.height - py0, dx0, low, dx1, top, mask, GL_NEAREST);
        glEnable(GL_SCISSOR_TEST);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        if (first && glGetError() != GL_NO_ERROR) keep_ = false;
    }
    return keep_;
}

void GlRenderer::push_quad(const Vec3 c[4], float u0, float v0, float u1, float v1, Color col) {
    const Vertex2D tl{c[0].x, c[0].y, c[0].z, u0, v0, col.r, col.g, col.b, col.a};
    const Vertex2D tr{c[1].x, c[1].y, c[1].z, u1, v0, col.r, col.g, col.b, col.a};
    const Vertex2D br{c[2].x, c[2].y, c[2].z, u1, v1, col.r, col.g, col.b, col.a};
    const Vertex2D bl{c[3].x, c[3].y, c[3].z, u0, v1, col.r, col.g, col.b, col.a};
    sprites_.insert(sprites_.end(), {tl, tr, br, tl, br, bl});
}

void GlRenderer::flush_sprites(const Mat4& transform) {
    if (!sprites_.empty()) {
        glBindVertexArray(sprite_vao_);
        glBindBuffer(GL_ARRAY_BUFFER, sprite_vbo_);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(sprites_.size() * sizeof(Vertex2D)),
                     sprites_.data(), GL_STREAM_DRAW);
        int program = -1;
        GLuint bound = 0;
        for (const Batch& b : batches_) {
            const int wanted = static_cast<int>(b.kind) * 2 + (b.opaque ? 1 : 0);
            const SpriteProgram* p = sprite_program(wanted);
            if (!p) continue;
            if (wanted != program) {
                if (program < 0 || (program % 2 == 1) != b.opaque) {
                    if (b.opaque)
                        glDisable(GL_BLEND);
                    else
                        glEnable(GL_BLEND);
                }
                program = wanted;
                glUseProgram(p->id);
                glUniformMatrix4fv(p->transform, 1, GL_FALSE, &transform.m[0][0]);
                glUniform1i(p->texture, 0);
                glUniform1f(p->edge, static_cast<float>(Font::kSdfEdge) / 255.0f);
            }
            if (b.kind == QuadKind::Image || b.kind == QuadKind::Text) {
                if (b.texture != bound) glBindTexture(GL_TEXTURE_2D, b.texture);
                bound = b.texture;
                glBindSampler(0, b.sampler);
            }
            glDrawArrays(GL_TRIANGLES, b.first, b.count);
        }
        glBindSampler(0, 0);
        glEnable(GL_BLEND);
        glBindVertexArray(0);
    }
    sprites_.clear();
    batches_.clear();
}

void GlRenderer::draw_canvas(const Frame& f) {
    const std::vector<CanvasQuad>& canvas = f.canvas;
    const FoldedOverlays& folds = f.folds;
    upload_atlas();
    // Canvas pixels to window pixels.
    const float to_pixels = viewport_width_ / engine::kReferenceWidth;
    // How each quad draws, then the quads gathered into as few draws as the overlaps allow.
    for (size_t i = 0; i < canvas.size(); ++i) {
        if (folds.folded[i]) continue;
        const CanvasQuad& q = canvas[i];
        GLuint texture = 0, sampler_id = 0;
        QuadKind kind = q.kind;
        bool opaque = kind == QuadKind::Plain;
        if (kind == QuadKind::Image) {
            const GpuTexture* t = texture_for(q.texture);
            if (t) {
                texture = t->id;
                opaque = t->opaque;
                // Upright and unstretched by perspective: one step from the texels across the width and height.
                const float step = std::max(std::abs(q.u1 - q.u0) * static_cast<float>(t->width) / q.rect.width,
                                            std::abs(q.v1 - q.v0) * static_cast<float>(t->height) / q.rect.height) /
                                   to_pixels;
                sampler_id = sampler(*t, step <= 1.0f ? Sampling::FullSize : Sampling::Mipmapped);
            } else {
                kind = QuadKind::Plain;
            }
        } else if (kind == QuadKind::Text) {
            texture = atlas_;
        }
        // What covers its pixels fully is drawn without blending: the same picture, cheaper.
        opaque = opaque && q.color.a >= 1.0f;
        const Batch style{texture, kind, 0, 0, opaque, sampler_id};
        const uint64_t key = uint64_t{texture} << 32 | uint64_t{sampler_id} << 8 |
                             uint64_t{static_cast<uint8_t>(kind)} << 1 | (opaque ? 1u : 0u);
        if (styles_.size() <= i) styles_.resize(i + 1);
        styles_[i] = style;
        batcher_.add(static_cast<uint32_t>(i), q.rect, key);
    }
    for (const QuadBatcher::Batch& group : batcher_.batches()) {
        Batch batch = styles_[group.quads.front()];
        batch.first = static_cast<GLint>(sprites_.size());
        for (uint32_t i : group.quads) {
            const CanvasQuad& q = canvas[i];
            const engine::Rect& r = q.rect;
            const Vec3 corners[4] = {
                {r.x, r.y, 0}, {r.right(), r.y, 0}, {r.right(), r.bottom(), 0}, {r.x, r.bottom(), 0}};
            push_quad(corners, q.u0, q.v0, q.u1, q.v1, dimmed(q.color, folds.quads[i]));
        }
        batch.count = static_cast<GLsizei>(sprites_.size()) - batch.first;
        batches_.push_back(batch);
    }
    batcher_.clear();
    // Canvas pixels (y down) to clip space.
    Mat4 ortho = Mat4::identity();
    ortho.m[0][0] = 2.0f / engine::kReferenceWidth;
    ortho.m[1][1] = -2.0f / engine::kReferenceHeight;
    ortho.m[3][0] = -1.0f;
    ortho.m[3][1] = 1.0f;
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    flush_sprites(ortho);
}

void GlRenderer::purge() {
    for (auto it = meshes_.begin(); it != meshes_.end();) {
        if (it->second.owner.expired()) {
            glDeleteVertexArrays(1, &it->second.vao);
            glDeleteBuffers(1, &it->second.vbo);
            glDeleteBuffers(1, &it->second.ebo);
            it = meshes_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second.owner.expired()) {
            glDeleteTextures(1, &it->second.id);
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

bool GlRenderer::draw(engine::World& world, int window_width, int window_height, const Viewport& viewport,
                      float shake_x, float shake_y) {
    if (viewport.width <= 0 || viewport.height <= 0) {
        // No picture: the window black.
        have_picture_ = false;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDisable(GL_SCISSOR_TEST);
        glViewport(0, 0, window_width, window_height);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        back_holds_last_ = true;
        return true;
    }
    Frame& f = frame_;
    f.shown = {window_width, window_height, viewport, static_cast<int>(shake_x), static_cast<int>(shake_y)};
    f.canvas.clear();
    build_canvas_draw_list(world, *text_, f.canvas);
    // Shaken, the canvas leaves a strip of the picture uncovered, which an overlay does not darken.
    if (f.shown.shake_x == 0 && f.shown.shake_y == 0)
        fold_overlays(f.canvas, f.folds);
    else
        fold_nothing(f.canvas, f.folds);

    engine::Camera* camera = world.main_camera();
    f.camera = camera != nullptr;
    const Color bg = dimmed(camera ? camera->background : Color{0, 0, 0, 1}, f.folds.scene);
    f.view = {Mat4::identity(), {}, bg, f.folds.scene, viewport.width, viewport.height};
    f.use = StillLayer::Use::None;
    if (camera) {
        build_scene_draw_list(world, *camera, f.scene);
        f.view.view_projection = camera->projection_matrix() * camera->view_matrix();
        f.view.eye = camera->object().world_position();
        const engine::Quat r = camera->object().world_rotation();
        f.right = r.rotate(Vec3::right());
        f.up = r.rotate(Vec3::up());
        still_layer_.mark(f.view, f.scene.opaque);
    } else {
        f.scene.clear();
        f.right = f.up = {};
    }

    // The same frame as the last one drawn: the window shows it already.
    if (have_picture_ && !draw_again_ && f.shown == last_.shown && f.camera == last_.camera && f.view == last_.view &&
        f.right == last_.right && f.up == last_.up && text_->atlas().revision() == atlas_revision_ &&
        f.canvas == last_.canvas && same_scene(f.scene, last_.scene)) {
        ++counts_.unchanged;
        back_holds_last_ = false;
        return false;
    }
    ++counts_.drawn;

    if (still_.width != viewport.width || still_.height != viewport.height) {
        free_target(still_);
        still_layer_.forget();
    }
    if (camera && keep_) f.use = still_layer_.plan(f.scene.opaque);
    // The driver sizes its buffers to the window when a frame is first drawn after a swap: a
    // screenshot's drawing of the last frame may have sized them before the window changed, and
    // this frame is then shown cut. The next one is drawn too, into buffers of the new size.
    draw_again_ = have_picture_ && (f.shown.window_width != last_.shown.window_width ||
                                    f.shown.window_height != last_.shown.window_height);
    compose(f);
    have_picture_ = true;
    back_holds_last_ = true;
    std::swap(last_, frame_);
    // Meshes and textures whose assets are gone are freed now and then.
    if (counts_.drawn % 120 == 0) purge();
    return true;
}

void GlRenderer::compose(const Frame& f) {
    ++frames_;
    const Shown& w = f.shown;
    const Viewport& v = w.viewport;
    viewport_width_ = static_cast<float>(v.width);
    viewport_height_ = static_cast<float>(v.height);
    dim_ = f.folds.scene;
    const bool bars = v.x > 0 || v.y > 0 || v.x + v.width < w.window_width || v.y + v.height < w.window_height;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, w.window_width, w.window_height);
    glClearColor(0, 0, 0, 1);
    glDepthMask(GL_TRUE);
    // A kept still part copied over all of the picture's area leaves nothing there to clear
    // (clearing first would cost the driver a pass over the window).
    const bool covered = f.camera && f.use != StillLayer::Use::None && keep_ && w.shake_x == 0 && w.shake_y == 0;
    // The bars black; the picture's own area is cleared to its background below.
    if (bars || !covered) glClear((covered ? 0 : GL_DEPTH_BUFFER_BIT) | (bars ? GL_COLOR_BUFFER_BIT : 0));
    // GL counts rows from the bottom; the shake moves the picture, the bars stay.
    glViewport(v.x + w.shake_x, w.window_height - v.y - v.height - w.shake_y, v.width, v.height);
    glEnable(GL_SCISSOR_TEST);
    glScissor(v.x, w.window_height - v.y - v.height, v.width, v.height);
    const Color& bg = f.view.background;
    glClearColor(bg.r, bg.g, bg.b, 1);
    if (!covered) glClear(GL_COLOR_BUFFER_BIT);
    if (f.camera) {
        eye_ = f.view.eye;
        // Light from above, a little from the left and from behind the usual camera.
        to_light_ = Vec3{-0.35f, 0.85f, -0.4f}.normalized();
        draw_scene(f);
    }
    draw_canvas(f);
    glDisable(GL_SCISSOR_TEST);
}

void GlRenderer::compose_last() {
    if (!have_picture_) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDisable(GL_SCISSOR_TEST);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        return;
    }
    // The kept still part is the one that frame was drawn with: it is made again only when a frame is drawn.
    const StillLayer::Use use = last_.use;
    if (use == StillLayer::Use::Build) last_.use = StillLayer::Use::Copy;
    compose(last_);
    last_.use = use;
}

std::vector<uint8_t> GlRenderer::read_pixels(int window_width, int window_height) {
    if (window_width <= 0 || window_height <= 0) return {};
    // Once shown the back buffer holds nothing sure: the last frame goes there again.
    if (!back_holds_last_) compose_last();
    const size_t row = static_cast<size_t>(window_width) * 4;
    std::vector<uint8_t> bottom_up(row * static_cast<size_t>(window_height));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, window_width, window_height, GL_RGBA, GL_UNSIGNED_BYTE, bottom_up.data());
    std::vector<uint8_t> out(bottom_up.size());
    for (int y = 0; y < window_height; ++y)
        std::copy_n(&bottom_up[static_cast<size_t>(window_height - 1 - y) * row], row,
                    &out[static_cast<size_t>(y) * row]);
    // The picture is opaque whatever the blending left in the alpha channel.
    for (size_t i = 3; i < out.size(); i += 4) out[i] = 255;
    return out;
}

}  // namespace

std::unique_ptr<Renderer> Renderer::create(std::string* error) {
    auto renderer = std::make_unique<GlRenderer>();
    std::string why;
    if (!renderer->init(why)) {
        if (error) *error = why;
        return nullptr;
    }
    return renderer;
}

}  // namespace platform
