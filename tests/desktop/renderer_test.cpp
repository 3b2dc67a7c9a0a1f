// The renderer in a real window (an X server, a private Xvfb when there is no
// display, with Mesa's software renderer): the picture it keeps of what stands
// still, and the frames it does not draw, against what a renderer that has
// kept nothing draws for the same world.

#include <SDL.h>
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "content/game_scene/props/meshes.hpp"
#include "engine/assets/assets.hpp"
#include "engine/assets/mesh_renderer.hpp"
#include "engine/camera/camera.hpp"
#include "engine/ui/ui.hpp"
#include "engine/world.hpp"
#include "platform/desktop/render/renderer.hpp"
#include "platform/desktop/sdl_library.hpp"
#include "platform/desktop/window/game_window.hpp"
#include "platform/draw/still_layer.hpp"
#include "x_display.hpp"

// Last: the X headers define short names as macros.
#include <SDL_syswm.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vec3;
using platform::Renderer;
using Pixels = std::vector<uint8_t>;

constexpr int kWidth = 270, kHeight = 480;

// A room: a floor and walls standing still, a box that moves every frame (so that frames
// are drawn), a glass pane in front of the moving box, and a button on the canvas.
class KeptPicture : public testing::Test {
protected:
    void SetUp() override {
#if defined(__SANITIZE_ADDRESS__)
        // Mesa's driver, unloaded at exit, leaves allocations that no suppression can name (their
        // module is gone). The window game is checked for memory errors but not leaks the same way.
        __lsan_disable();
#endif
        const desktop_test::Display& display = desktop_test::Display::get();
        ASSERT_FALSE(display.name().empty()) << "the renderer needs an X server: " << display.error();
        setenv("DISPLAY", display.name().c_str(), 1);
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
        unsetenv("WAYLAND_DISPLAY");
        // SDL's video start-up would have libdbus look for a session bus.
        setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/alibi-test-bus", 0);
        platform::GameWindow::prepare_process();
        platform::WindowConfig config;
        config.width = kWidth;
        config.height = kHeight;
        config.fit_to_display = false;
        config.title = "renderer test";
        std::string error;
        window = platform::GameWindow::open(config, &error);
        ASSERT_NE(window, nullptr) << error;
        start();
    }

    // A new world and a renderer that has drawn nothing yet.
    void start() {
        std::string error;
        renderer.reset();
        world_ = std::make_unique<engine::World>();
        renderer = Renderer::create(&error);
        ASSERT_NE(renderer, nullptr) << error;
        engine::World& world = *world_;
        GameObject* cam = world.create("Camera");
        cam->transform().position = {0, 3, -8};
        cam->transform().euler = {15, 0, 0};
        camera = cam->add<engine::Camera>();
        camera->background = {0.2f, 0.3f, 0.4f, 1};
        box = content::scene::unit_box_mesh(world.assets());
        floor = thing("Floor", {0, -0.5f, 4}, {12, 1, 12}, {0.6f, 0.6f, 0.55f, 1});
        wall = thing("Wall", {0, 2, 8}, {12, 5, 1}, {0.5f, 0.4f, 0.4f, 1});
        crate = thing("Crate", {-2, 0.5f, 3}, {1, 1, 1}, {0.8f, 0.5f, 0.2f, 1});
        mover = thing("Mover", {2, 0.5f, 5}, {1, 1, 1}, {0.2f, 0.7f, 0.3f, 1});
        glass = thing("Glass", {2, 0.8f, 2}, {2, 2, 0.1f}, {0.6f, 0.8f, 1, 0.4f});
        GameObject* canvas = world.create("Canvas");
        canvas->add<engine::Canvas>();
        GameObject* button = world.create("Button", canvas);
        button->add<engine::UiRect>(engine::UiRect::at(100, 1500, 500, 200));
        button->add<engine::Image>("", Color{0.2f, 0.5f, 0.9f, 1});
        world.step();
    }

    GameObject* thing(const char* name, Vec3 at, Vec3 size, Color colour) {
        GameObject* o = world_->create(name);
        o->transform().position = at;
        o->transform().scale = size;
        auto material = engine::Material::make(name);
        material->set_color(colour);
        o->add<engine::MeshRenderer>(box, material);
        return o;
    }
    void TearDown() override {
        renderer.reset();
        world_.reset();
        window.reset();
#if defined(__SANITIZE_ADDRESS__)
        __lsan_enable();
#endif
    }

    engine::Material& material_of(GameObject* o) { return *o->get<engine::MeshRenderer>()->material(); }

    // One frame of play: the mover steps on, the frame is drawn.
    bool frame(float shake_x = 0, float shake_y = 0) {
        mover->transform().position.x -= 0.01f;
        return draw(*renderer, shake_x, shake_y);
    }
    bool draw(Renderer& r, float shake_x = 0, float shake_y = 0) {
        return r.draw(*world_, width, height, platform::letterbox(width, height), shake_x, shake_y);
    }
    Pixels shown() { return renderer->read_pixels(width, height); }
    // What a renderer that has kept nothing draws for the world as it is.
    Pixels fresh(float shake_x = 0, float shake_y = 0) {
        std::string error;
        std::unique_ptr<Renderer> other = Renderer::create(&error);
        EXPECT_NE(other, nullptr) << error;
        if (!other) return {};
        EXPECT_TRUE(draw(*other, shake_x, shake_y));
        EXPECT_EQ(other->counts().copied, 0u);
        return other->read_pixels(width, height);
    }
    // How many pixels of the picture shown differ from what a renderer that has kept nothing
    // draws. The other renderer draws into the same back buffer, so the picture is read first.
    size_t differs_from_fresh(float shake_x = 0, float shake_y = 0) {
        const Pixels mine = shown();
        return differing(mine, fresh(shake_x, shake_y));
    }
    // Plays until the still part is kept and copied.
    void settle() {
        for (uint64_t i = 0; i < platform::StillLayer::kSettleFrames + 2; ++i) frame();
        ASSERT_GE(renderer->counts().kept, 1u);
        ASSERT_GE(renderer->counts().copied, 1u);
    }
    static size_t differing(const Pixels& a, const Pixels& b) {
        size_t n = 0;
        for (size_t i = 0; i + 3 < std::min(a.size(), b.size()); i += 4)
            n += a[i] != b[i] || a[i + 1] != b[i + 1] || a[i + 2] != b[i + 2];
        return n + (a.size() != b.size() ? 1 : 0);
    }

    int width = kWidth, height = kHeight;  // of the part of the window drawn into
    std::unique_ptr<platform::GameWindow> window;
    std::unique_ptr<engine::World> world_;
    std::unique_ptr<Renderer> renderer;
    engine::Camera* camera = nullptr;
    std::shared_ptr<engine::Mesh> box;
    GameObject *floor = nullptr, *wall = nullptr, *crate = nullptr, *mover = nullptr, *glass = nullptr;
};

TEST_F(KeptPicture, CopyingTheStillPartDrawsWhatAWholeFrameDraws) {
    settle();
    EXPECT_EQ(differs_from_fresh(), 0u);
    // The moving box passes behind the glass pane, which is drawn over it each frame.
    mover->transform().position = {2, 0.5f, 3};
    ASSERT_TRUE(frame());
    EXPECT_EQ(differs_from_fresh(), 0u);
}

// Something kept as still changes: the very next frame shows it as it is now, and so does
// every frame after, while it moves and once it is kept again.
TEST_F(KeptPicture, AStillThingThatChangesShowsAtOnce) {
    const std::vector<std::pair<std::string, std::function<void()>>> changes = {
        {"crate moved", [&] { crate->transform().position = {-1, 0.5f, 1.5f}; }},
        {"crate turned", [&] { crate->transform().euler = {0, 30, 0}; }},
        {"crate hidden", [&] { crate->set_active(false); }},
        {"wall recoloured", [&] { material_of(wall).set_color({0.9f, 0.1f, 0.1f, 1}); }},
        {"floor made see-through", [&] { material_of(floor).set_color({0.6f, 0.6f, 0.55f, 0.5f}); }},
        {"crate's mesh changed", [&] {
             auto other = engine::Mesh::make("crate copy");
             *other = *box;
             for (Vec3& p : other->positions) p = p * 1.5f;
             crate->get<engine::MeshRenderer>()->mesh = other;
         }},
        {"background", [&] { camera->background = {0.9f, 0.9f, 0.2f, 1}; }},
        {"camera moved", [&] { camera->object().transform().position.x += 0.5f; }},
        {"a new box", [&] { thing("New", {0, 0.5f, 2}, {1, 1, 1}, {1, 1, 1, 1}); }},
        {"dimmed by an overlay", [&] {
             GameObject* dim = world_->create("Dim", world_->find("Canvas"));
             dim->add<engine::UiRect>(engine::UiRect::at(0, 0, engine::kReferenceWidth, engine::kReferenceHeight));
             dim->add<engine::Image>("", Color{0, 0, 0, 0.5f});
         }},
    };
    for (const auto& [name, change] : changes) {
        SCOPED_TRACE(name);
        start();
        settle();
        const Pixels before = shown();
        change();
        world_->step();
        ASSERT_TRUE(frame());
        const Pixels after = shown();
        EXPECT_GT(differing(before, after), 100u) << "the change shows";
        EXPECT_EQ(differing(after, fresh()), 0u);
        for (uint64_t i = 0; i < platform::StillLayer::kSettleFrames + 2; ++i) frame();
        EXPECT_EQ(differs_from_fresh(), 0u) << "kept again";
    }
}

TEST_F(KeptPicture, AFrameLikeTheLastIsNotDrawnAndTheWindowStillShowsIt) {
    settle();
    const Pixels last = shown();
    const Renderer::Counts before = renderer->counts();
    for (int i = 0; i < 5; ++i) EXPECT_FALSE(draw(*renderer)) << "nothing changed";
    world_->step();
    EXPECT_FALSE(draw(*renderer)) << "a frame of the world's time changed nothing either";
    EXPECT_EQ(renderer->counts().drawn, before.drawn);
    EXPECT_EQ(renderer->counts().unchanged, before.unchanged + 6);
    // Whatever the window's back buffer holds after presenting, the picture read is the one shown.
    window->present();
    EXPECT_EQ(differing(shown(), last), 0u);
    EXPECT_EQ(differs_from_fresh(), 0u);
    // Any change on the canvas draws the frame again.
    world_->find("Button")->get<engine::Image>()->color = {0.9f, 0.2f, 0.2f, 1};
    EXPECT_TRUE(draw(*renderer));
    EXPECT_GT(differing(shown(), last), 100u);
    EXPECT_EQ(differs_from_fresh(), 0u);
}

TEST_F(KeptPicture, AShakenPictureMovesWholeAndLeavesTheBackgroundBehind) {
    settle();
    mover->transform().position.x -= 0.01f;
    ASSERT_TRUE(draw(*renderer));
    const Pixels still = shown();
    const int dx = 7, dy = -4;
    ASSERT_TRUE(draw(*renderer, dx, dy));
    const Pixels shaken = shown();
    const auto at = [](const Pixels& p, int x, int y) { return &p[(static_cast<size_t>(y) * kWidth + x) * 4]; };
    size_t wrong = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const int from_x = x - dx, from_y = y - dy;
            const bool inside = from_x >= 0 && from_x < kWidth && from_y >= 0 && from_y < kHeight;
            const uint8_t bg[3] = {static_cast<uint8_t>(0.2f * 255 + 0.5f), static_cast<uint8_t>(0.3f * 255 + 0.5f),
                                   static_cast<uint8_t>(0.4f * 255 + 0.5f)};
            const uint8_t* want = inside ? at(still, from_x, from_y) : bg;
            const uint8_t* got = at(shaken, x, y);
            wrong += std::abs(want[0] - got[0]) > 1 || std::abs(want[1] - got[1]) > 1 ||
                     std::abs(want[2] - got[2]) > 1;
        }
    }
    EXPECT_EQ(wrong, 0u);
    EXPECT_TRUE(draw(*renderer)) << "back in place";
    EXPECT_EQ(differing(shown(), still), 0u);
}

// The still part kept again while the picture is shaken, or sits between bars: the moving
// things still go where the whole frame puts them.
TEST_F(KeptPicture, KeptAgainWhileShakenOrLetterboxed) {
    settle();
    crate->transform().position.x += 0.5f;
    const uint64_t kept = renderer->counts().kept;
    ASSERT_TRUE(frame(5, 3));
    ASSERT_EQ(renderer->counts().kept, kept + 1);
    EXPECT_EQ(differs_from_fresh(5, 3), 0u);

    height = kHeight / 2;  // a wide window: bars left and right
    ASSERT_GT(platform::letterbox(width, height).x, 0);
    settle();
    crate->transform().position.x -= 0.5f;
    const uint64_t kept_wide = renderer->counts().kept;
    ASSERT_TRUE(frame());
    ASSERT_EQ(renderer->counts().kept, kept_wide + 1);
    EXPECT_EQ(differs_from_fresh(), 0u);
    ASSERT_TRUE(frame(-4, 6));
    EXPECT_EQ(differs_from_fresh(-4, 6), 0u);
}

TEST_F(KeptPicture, AnotherWindowSizeDrawsAgainWithBlackBars) {
    settle();
    // A wide window: bars left and right.
    const int w = kWidth, h = kHeight / 2;
    const platform::Viewport v = platform::letterbox(w, h);
    ASSERT_GT(v.x, 0);
    ASSERT_TRUE(renderer->draw(*world_, w, h, v));
    const Pixels wide = renderer->read_pixels(w, h);
    std::string error;
    std::unique_ptr<Renderer> other = Renderer::create(&error);
    ASSERT_NE(other, nullptr) << error;
    ASSERT_TRUE(other->draw(*world_, w, h, v));
    EXPECT_EQ(differing(wide, other->read_pixels(w, h)), 0u);
    for (int y = 0; y < h; ++y) {
        const uint8_t* left = &wide[(static_cast<size_t>(y) * w) * 4];
        const uint8_t* right = &wide[(static_cast<size_t>(y) * w + w - 1) * 4];
        ASSERT_EQ(left[0] + left[1] + left[2] + right[0] + right[1] + right[2], 0) << "row " << y;
    }
    EXPECT_TRUE(renderer->draw(*world_, w, h, v)) << "the frame after the first at a new size is drawn too";
    EXPECT_FALSE(renderer->draw(*world_, w, h, v));
    EXPECT_TRUE(draw(*renderer)) << "the first size again";
    EXPECT_EQ(differs_from_fresh(), 0u);
}

// A screenshot draws the last frame into the back buffer without showing it, and the driver
// then sizes its buffers to the window as it is. A frame drawn after the window grows goes
// to a buffer of the old size and is shown cut; the frames after it must not leave it so.
TEST_F(KeptPicture, AfterAScreenshotAGrownWindowShowsTheWholePicture) {
    settle();
    window->present();
    EXPECT_FALSE(draw(*renderer));
    shown();  // the screenshot
    const auto current = reinterpret_cast<SDL_Window* (*)()>(platform::sdl_library().function("SDL_GL_GetCurrentWindow"));
    const auto set_size =
        reinterpret_cast<void (*)(SDL_Window*, int, int)>(platform::sdl_library().function("SDL_SetWindowSize"));
    set_size(current(), kWidth * 3 / 2, kHeight * 3 / 2);
    for (int i = 0; i < 100 && window->drawable_width() != kWidth * 3 / 2; ++i) {
        window->poll(10);
    }
    ASSERT_EQ(window->drawable_width(), kWidth * 3 / 2);
    width = window->drawable_width();
    height = window->drawable_height();
    ASSERT_TRUE(draw(*renderer));
    window->present();
    for (int i = 0; i < 3; ++i)
        if (draw(*renderer)) window->present();
    // What the window shows, as the X server holds it.
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    const auto wm_info =
        reinterpret_cast<SDL_bool (*)(SDL_Window*, SDL_SysWMinfo*)>(platform::sdl_library().function("SDL_GetWindowWMInfo"));
    ASSERT_TRUE(wm_info(current(), &info) && info.subsystem == SDL_SYSWM_X11);
    void* x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(x11, nullptr);
    const auto get_image = reinterpret_cast<decltype(&XGetImage)>(dlsym(x11, "XGetImage"));
    const auto sync = reinterpret_cast<decltype(&XSync)>(dlsym(x11, "XSync"));
    sync(info.info.x11.display, False);
    XImage* image = get_image(info.info.x11.display, info.info.x11.window, 0, 0, width, height, AllPlanes, ZPixmap);
    ASSERT_NE(image, nullptr);
    Pixels top_down(static_cast<size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const unsigned long p = image->f.get_pixel(image, x, y);
            uint8_t* to = &top_down[(static_cast<size_t>(y) * width + x) * 4];
            to[0] = (p >> 16) & 255, to[1] = (p >> 8) & 255, to[2] = p & 255, to[3] = 255;
        }
    }
    image->f.destroy_image(image);
    dlclose(x11);
    EXPECT_EQ(differing(top_down, fresh()), 0u);
}

}  // namespace
