// The OpenGL 3.3 core renderer behind Renderer. Two programs: one for meshes
// (lit or unlit, textured and tinted) and one for flat sprites (the canvas's
// quads and text, and the scene's particles as camera-facing squares).

#include <epoxy/gl.h>

#include <algorithm>
#include <cstddef>
#include <unordered_map>

#include "engine/assets/assets.hpp"
#include "engine/camera/camera.hpp"
#include "engine/game_object.hpp"
#include "engine/world.hpp"
#include "platform/desktop/render/draw_list.hpp"
#include "platform/desktop/render/renderer.hpp"
#include "platform/desktop/text/font.hpp"

namespace platform {

namespace {

using engine::Color;
using engine::Mat4;
using engine::Vec3;

constexpr const char* kMeshVertex = R"(#version 330 core
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec4 a_color;
uniform mat4 u_mvp;
uniform mat4 u_model;
uniform mat3 u_normal_matrix;
uniform vec4 u_uv_transform;
out vec3 v_world;
out vec3 v_normal;
out vec2 v_uv;
out vec4 v_color;
void main() {
    v_world = (u_model * vec4(a_position, 1.0)).xyz;
    v_normal = u_normal_matrix * a_normal;
    v_uv = a_uv * u_uv_transform.xy + u_uv_transform.zw;
    v_color = a_color;
    gl_Position = u_mvp * vec4(a_position, 1.0);
}
)";

constexpr const char* kMeshFragment = R"(#version 330 core
in vec3 v_world;
in vec3 v_normal;
in vec2 v_uv;
in vec4 v_color;
uniform vec4 u_color;
uniform sampler2D u_texture;
uniform bool u_textured;
uniform bool u_lit;
uniform vec3 u_to_light;
uniform vec3 u_light;
uniform vec3 u_ambient;
uniform vec3 u_eye;
out vec4 o_color;
void main() {
    vec4 c = u_color * v_color;
    if (u_textured) c *= texture(u_texture, v_uv);
    if (u_lit) {
        vec3 n = v_normal;
        // Meshes without normals are lit flat, facing the viewer.
        if (dot(n, n) < 1e-8) {
            n = cross(dFdx(v_world), dFdy(v_world));
            if (dot(n, u_eye - v_world) < 0.0) n = -n;
        }
        n = normalize(n);
        c.rgb *= u_ambient + u_light * max(dot(n, u_to_light), 0.0);
    }
    o_color = c;
}
)";

constexpr const char* kSpriteVertex = R"(#version 330 core
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
layout(location = 3) in float a_kind;
uniform mat4 u_transform;
out vec2 v_uv;
out vec4 v_color;
flat out int v_kind;
void main() {
    v_uv = a_uv;
    v_color = a_color;
    v_kind = int(a_kind + 0.5);
    gl_Position = u_transform * vec4(a_position, 1.0);
}
)";

// Kinds as in QuadKind: plain, image, text (distance field in .r), disc.
constexpr const char* kSpriteFragment = R"(#version 330 core
in vec2 v_uv;
in vec4 v_color;
flat in int v_kind;
uniform sampler2D u_texture;
uniform float u_text_edge;
out vec4 o_color;
void main() {
    vec4 c = v_color;
    if (v_kind == 1) {
        c *= texture(u_texture, v_uv);
    } else if (v_kind == 2) {
        float d = texture(u_texture, v_uv).r;
        float w = max(fwidth(d) * 0.75, 0.01);
        c.a *= smoothstep(u_text_edge - w, u_text_edge + w, d);
    } else if (v_kind == 3) {
        float r = length(v_uv * 2.0 - 1.0);
        c.a *= 1.0 - smoothstep(0.6, 1.0, r);
    }
    if (c.a <= 0.0) discard;
    o_color = c;
}
)";

GLuint compile(GLenum type, const char* source, std::string& error) {
    GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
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

GLuint link(const char* vertex, const char* fragment, std::string& error) {
    GLuint vs = compile(GL_VERTEX_SHADER, vertex, error);
    if (!vs) return 0;
    GLuint fs = compile(GL_FRAGMENT_SHADER, fragment, error);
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
    float kind;
};

struct GpuMesh {
    std::weak_ptr<engine::Mesh> owner;
    uint64_t revision = 0;
    GLuint vao = 0, vbo = 0, ebo = 0;
    bool normals = false, uvs = false, colors = false;
    bool drawable = false;
    bool cull = false;  // closed and wound outward: back faces can be skipped
    size_t index_count = 0;
};

struct GpuTexture {
    std::weak_ptr<engine::Texture> owner;
    uint64_t revision = 0;
    GLuint id = 0;
    bool usable = false;
};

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

    void draw(engine::World& world, int window_width, int window_height, const Viewport& viewport,
              float shake_x, float shake_y) override;
    std::vector<uint8_t> read_pixels(int window_width, int window_height) override;

private:
    struct Uniforms {
        GLint mvp, model, normal_matrix, uv_transform, color, texture, textured, lit, to_light, light,
            ambient, eye;
    };
    struct Batch {
        GLuint texture;
        GLint first;
        GLsizei count;
    };

    GpuMesh* mesh_for(const std::shared_ptr<engine::Mesh>& mesh);
    GLuint texture_for(const std::shared_ptr<engine::Texture>& texture);
    void upload_atlas();
    void draw_meshes(const std::vector<MeshDraw>& draws, const Mat4& view_projection);
    void draw_scene(engine::World& world, const engine::Camera& camera);
    void draw_canvas(engine::World& world);
    // Appends a quad's two triangles; `corners` top-left, top-right, bottom-right, bottom-left.
    void push_quad(const Vec3 corners[4], float u0, float v0, float u1, float v1, Color c, QuadKind kind);
    void flush_sprites(const Mat4& transform);
    void purge();

    std::unique_ptr<Font> font_;
    std::unique_ptr<TextPainter> text_;
    GLuint mesh_program_ = 0, sprite_program_ = 0;
    Uniforms u_{};
    GLint sprite_transform_ = -1, sprite_texture_ = -1, sprite_edge_ = -1;
    GLuint sprite_vao_ = 0, sprite_vbo_ = 0;
    GLuint atlas_ = 0;
    uint64_t atlas_revision_ = 0;
    GLuint white_ = 0;  // a 1 x 1 texture for batches that sample nothing

    std::unordered_map<const engine::Mesh*, GpuMesh> meshes_;
    std::unordered_map<const engine::Texture*, GpuTexture> textures_;
    SceneDrawList scene_;
    std::vector<CanvasQuad> canvas_;
    std::vector<Vertex2D> sprites_;
    std::vector<Batch> batches_;
    uint64_t frames_ = 0;
};

bool GlRenderer::init(std::string& error) {
    if (epoxy_gl_version() < 33) {
        error = "OpenGL 3.3 is needed; this context has " + std::to_string(epoxy_gl_version() / 10) + "." +
                std::to_string(epoxy_gl_version() % 10);
        return false;
    }
    font_ = Font::load(kDefaultFontPath, &error);
    if (!font_) return false;
    text_ = std::make_unique<TextPainter>(*font_);

    mesh_program_ = link(kMeshVertex, kMeshFragment, error);
    if (!mesh_program_) return false;
    sprite_program_ = link(kSpriteVertex, kSpriteFragment, error);
    if (!sprite_program_) return false;
    const auto at = [&](const char* name) { return glGetUniformLocation(mesh_program_, name); };
    u_ = {at("u_mvp"),      at("u_model"),   at("u_normal_matrix"), at("u_uv_transform"),
          at("u_color"),    at("u_texture"), at("u_textured"),      at("u_lit"),
          at("u_to_light"), at("u_light"),   at("u_ambient"),       at("u_eye")};
    sprite_transform_ = glGetUniformLocation(sprite_program_, "u_transform");
    sprite_texture_ = glGetUniformLocation(sprite_program_, "u_texture");
    sprite_edge_ = glGetUniformLocation(sprite_program_, "u_text_edge");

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
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(Vertex2D, kind)));
    glBindVertexArray(0);

    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glGenTextures(1, &atlas_);
    glBindTexture(GL_TEXTURE_2D, atlas_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, GlyphAtlas::kSize, GlyphAtlas::kSize, 0, GL_RED, GL_UNSIGNED_BYTE,
                 nullptr);

    const uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &white_);
    glBindTexture(GL_TEXTURE_2D, white_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);

    if (GLenum e = glGetError(); e != GL_NO_ERROR) {
        error = "setting up OpenGL failed (error " + std::to_string(e) + ")";
        return false;
    }
    return true;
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
    glDeleteVertexArrays(1, &sprite_vao_);
    glDeleteBuffers(1, &sprite_vbo_);
    glDeleteProgram(mesh_program_);
    glDeleteProgram(sprite_program_);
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
    g.normals = mesh->normals.size() == n;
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

GLuint GlRenderer::texture_for(const std::shared_ptr<engine::Texture>& texture) {
    if (!texture) return 0;
    GpuTexture& g = textures_[texture.get()];
    if (g.owner.lock() == texture && g.revision == texture->revision()) return g.usable ? g.id : 0;
    g.owner = texture;
    g.revision = texture->revision();
    g.usable = texture->width() > 0 && texture->height() > 0;
    if (!g.usable) return 0;
    if (!g.id) glGenTextures(1, &g.id);
    glBindTexture(GL_TEXTURE_2D, g.id);
    const bool point = texture->filter == engine::TextureFilter::Point;
    const GLint wrap = texture->wrap == engine::TextureWrap::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, point ? GL_NEAREST : GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, point ? GL_NEAREST : GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture->width(), texture->height(), 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, texture->pixels().data());
    if (!point) glGenerateMipmap(GL_TEXTURE_2D);
    return g.id;
}

void GlRenderer::upload_atlas() {
    GlyphAtlas& atlas = text_->atlas();
    if (atlas.revision() == atlas_revision_) return;
    atlas_revision_ = atlas.revision();
    glBindTexture(GL_TEXTURE_2D, atlas_);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, GlyphAtlas::kSize, GlyphAtlas::kSize, GL_RED, GL_UNSIGNED_BYTE,
                    atlas.pixels().data());
}

void GlRenderer::draw_meshes(const std::vector<MeshDraw>& draws, const Mat4& view_projection) {
    for (const MeshDraw& d : draws) {
        GpuMesh* g = mesh_for(d.mesh);
        if (!g || size_t{d.range.first_index} + d.range.index_count > g->index_count ||
            d.range.index_count == 0)
            continue;
        const engine::Material* m = d.material.get();
        const Mat4 mvp = view_projection * d.model;
        float nm[9];
        normal_matrix(d.model, nm);
        glUniformMatrix4fv(u_.mvp, 1, GL_FALSE, &mvp.m[0][0]);
        glUniformMatrix4fv(u_.model, 1, GL_FALSE, &d.model.m[0][0]);
        glUniformMatrix3fv(u_.normal_matrix, 1, GL_FALSE, nm);
        const Color c = m ? m->color() : Color{};
        glUniform4f(u_.color, c.r, c.g, c.b, c.a);
        GLuint texture = m ? texture_for(m->main_texture()) : 0;
        glUniform1i(u_.textured, texture != 0);
        glBindTexture(GL_TEXTURE_2D, texture ? texture : white_);
        const engine::Vec2 scale = m ? m->main_texture_scale() : engine::Vec2{1, 1};
        const engine::Vec2 offset = m ? m->main_texture_offset() : engine::Vec2{};
        // Rows are uploaded top first, so v = 0 is the image's top row, as content lays out its uvs.
        glUniform4f(u_.uv_transform, scale.x, scale.y, offset.x, offset.y);
        glUniform1i(u_.lit, !m || m->shader != "Unlit");
        glBindVertexArray(g->vao);
        // See-through draws show their far side too.
        if (g->cull && !d.transparent)
            glEnable(GL_CULL_FACE);
        else
            glDisable(GL_CULL_FACE);
        if (!g->normals) glVertexAttrib3f(1, 0, 0, 0);
        if (!g->uvs) glVertexAttrib2f(2, 0, 0);
        if (!g->colors) glVertexAttrib4f(3, 1, 1, 1, 1);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(d.range.index_count), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(size_t{d.range.first_index} * sizeof(uint32_t)));
    }
}

void GlRenderer::draw_scene(engine::World& world, const engine::Camera& camera) {
    build_scene_draw_list(world, camera, scene_);
    const Mat4 view_projection = camera.projection_matrix() * camera.view_matrix();
    const Vec3 eye = camera.object().world_position();

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glUseProgram(mesh_program_);
    glActiveTexture(GL_TEXTURE0);
    glUniform1i(u_.texture, 0);
    // Light from above, a little from the left and from behind the usual camera.
    const Vec3 to_light = Vec3{-0.35f, 0.85f, -0.4f}.normalized();
    glUniform3f(u_.to_light, to_light.x, to_light.y, to_light.z);
    glUniform3f(u_.light, 0.6f, 0.58f, 0.55f);
    glUniform3f(u_.ambient, 0.5f, 0.5f, 0.55f);
    glUniform3f(u_.eye, eye.x, eye.y, eye.z);
    // Content winds clockwise seen from outside; closed meshes skip their back faces.
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);
    draw_meshes(scene_.opaque, view_projection);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    draw_meshes(scene_.transparent, view_projection);

    if (!scene_.particles.empty()) {
        const engine::Quat r = camera.object().world_rotation();
        const Vec3 right = r.rotate(Vec3::right()), up = r.rotate(Vec3::up());
        for (const ParticleSprite& p : scene_.particles) {
            const Vec3 h = right * (p.size * 0.5f), v = up * (p.size * 0.5f);
            const Vec3 corners[4] = {p.center - h + v, p.center + h + v, p.center + h - v, p.center - h - v};
            push_quad(corners, 0, 0, 1, 1, p.color, QuadKind::Disc);
        }
        batches_.push_back({white_, 0, static_cast<GLsizei>(sprites_.size())});
        flush_sprites(view_projection);
    }
    glDepthMask(GL_TRUE);
    glDisable(GL_DEPTH_TEST);
}

void GlRenderer::push_quad(const Vec3 c[4], float u0, float v0, float u1, float v1, Color col,
                           QuadKind kind) {
    const float k = static_cast<float>(kind);
    const Vertex2D tl{c[0].x, c[0].y, c[0].z, u0, v0, col.r, col.g, col.b, col.a, k};
    const Vertex2D tr{c[1].x, c[1].y, c[1].z, u1, v0, col.r, col.g, col.b, col.a, k};
    const Vertex2D br{c[2].x, c[2].y, c[2].z, u1, v1, col.r, col.g, col.b, col.a, k};
    const Vertex2D bl{c[3].x, c[3].y, c[3].z, u0, v1, col.r, col.g, col.b, col.a, k};
    sprites_.insert(sprites_.end(), {tl, tr, br, tl, br, bl});
}

void GlRenderer::flush_sprites(const Mat4& transform) {
    if (!sprites_.empty()) {
        glUseProgram(sprite_program_);
        glUniformMatrix4fv(sprite_transform_, 1, GL_FALSE, &transform.m[0][0]);
        glUniform1i(sprite_texture_, 0);
        glUniform1f(sprite_edge_, static_cast<float>(Font::kSdfEdge) / 255.0f);
        glBindVertexArray(sprite_vao_);
        glBindBuffer(GL_ARRAY_BUFFER, sprite_vbo_);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(sprites_.size() * sizeof(Vertex2D)),
                     sprites_.data(), GL_STREAM_DRAW);
        for (const Batch& b : batches_) {
            glBindTexture(GL_TEXTURE_2D, b.texture);
            glDrawArrays(GL_TRIANGLES, b.first, b.count);
        }
        glBindVertexArray(0);
    }
    sprites_.clear();
    batches_.clear();
}

void GlRenderer::draw_canvas(engine::World& world) {
    canvas_.clear();
    build_canvas_draw_list(world, *text_, canvas_);
    upload_atlas();
    GLuint current = 0;
    for (const CanvasQuad& q : canvas_) {
        GLuint texture = 0;
        QuadKind kind = q.kind;
        if (kind == QuadKind::Image) {
            texture = texture_for(q.texture);
            if (!texture) kind = QuadKind::Plain;
        } else if (kind == QuadKind::Text) {
            texture = atlas_;
        }
        // Quads that sample nothing join whatever batch is open.
        if (texture && texture != current) {
            batches_.push_back({texture, static_cast<GLint>(sprites_.size()), 0});
            current = texture;
        } else if (batches_.empty()) {
            batches_.push_back({white_, 0, 0});
        }
        const engine::Rect& r = q.rect;
        const Vec3 corners[4] = {
            {r.x, r.y, 0}, {r.right(), r.y, 0}, {r.right(), r.bottom(), 0}, {r.x, r.bottom(), 0}};
        push_quad(corners, q.u0, q.v0, q.u1, q.v1, q.color, kind);
        batches_.back().count += 6;
    }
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

void GlRenderer::draw(engine::World& world, int window_width, int window_height, const Viewport& viewport,
                      float shake_x, float shake_y) {
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, window_width, window_height);
    glClearColor(0, 0, 0, 1);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (viewport.width <= 0 || viewport.height <= 0) return;

    // GL counts rows from the bottom; the shake moves the picture, the bars stay.
    const int x = viewport.x + static_cast<int>(shake_x);
    const int y = window_height - viewport.y - viewport.height - static_cast<int>(shake_y);
    glViewport(x, y, viewport.width, viewport.height);
    glEnable(GL_SCISSOR_TEST);
    glScissor(viewport.x, window_height - viewport.y - viewport.height, viewport.width, viewport.height);
    engine::Camera* camera = world.main_camera();
    const Color bg = camera ? camera->background : Color{0, 0, 0, 1};
    glClearColor(bg.r, bg.g, bg.b, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    if (camera) draw_scene(world, *camera);
    draw_canvas(world);
    glDisable(GL_SCISSOR_TEST);
    // Meshes and textures whose assets are gone are freed now and then.
    if (++frames_ % 120 == 0) purge();
}

std::vector<uint8_t> GlRenderer::read_pixels(int window_width, int window_height) {
    if (window_width <= 0 || window_height <= 0) return {};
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
