/*
 * Builds the demo scene in code and registers the builder under kDemoSceneName. The button's
 * listener and the cube's DemoCube both report to a single DemoCounter, which keeps the counts,
 * plays the click and rewrites the labels, while its own routine counts seconds. build() makes the
 * counter first and fills in its label references last, once the labels exist.
 */
#include "app/demo_scene.hpp"

#include <cmath>
#include <string>
#include <vector>

#include "engine/audio/audio_source.hpp"
#include "engine/camera/camera.hpp"
#include "engine/json.hpp"
#include "engine/physics/collider.hpp"
#include "engine/ui/ui.hpp"
#include "engine/world.hpp"

namespace fixture {

namespace {

using engine::GameObject;

// Counts what the player did and what the clock did.
class DemoCounter : public engine::Component {
public:
    engine::Ref<engine::Label> tapsLabel;
    engine::Ref<engine::Label> tickLabel;
    engine::Ref<engine::AudioSource> click;
    int buttonTaps = 0;
    int cubeTaps = 0;
    int ticks = 0;

    void ButtonTapped() {
        ++buttonTaps;
        // The references are checked before use, so a counter that has not been wired up still
        // counts.
        if (click) click->play();
        if (tapsLabel) tapsLabel->set_text("Taps: " + std::to_string(buttonTaps));
    }
    void CubeTapped() {
        ++cubeTaps;
        log("cube tapped " + std::to_string(cubeTaps));
    }

    void describe_state(engine::Json& out) const override {
        // The automation tests look these keys up by name in the reply to "state".
        out["buttonTaps"] = buttonTaps;
        out["cubeTaps"] = cubeTaps;
        out["ticks"] = ticks;
    }

protected:
    void start() override { start_routine(Tick()); }

private:
    engine::Routine Tick() {
        for (;;) {
            // The wait comes before the count, so the first tick falls a full second after the
            // start and not at once.
            co_await engine::Wait(1.0);
            ++ticks;
            if (tickLabel) tickLabel->set_text("Ticks: " + std::to_string(ticks));
        }
    }
};

// Forwards a press on the cube's collider.
class DemoCube : public engine::Component {
public:
    engine::Ref<DemoCounter> counter;
    void on_pointer_down() override {
        if (counter) counter->CubeTapped();
    }
};

GameObject* label(engine::World& w, GameObject* parent, const char* name, std::string text, engine::UiRect rect) {
    GameObject* o = w.create(name, parent);
    o->add<engine::UiRect>(rect);
    auto* l = o->add<engine::Label>(std::move(text), 56);
    l->horizontal_align = engine::HorizontalAlign::Center;
    l->vertical_align = engine::VerticalAlign::Middle;
    return o;
}

// A 40 ms decaying tick, so the demo's button is heard (and journaled).
std::shared_ptr<const engine::AudioClip> click_clip() {
    // 48000 / 25 is 1920 samples, which is 40 ms at 48000 samples a second.
    std::vector<float> samples(48000 / 25);
    for (size_t i = 0; i < samples.size(); ++i) {
        float t = static_cast<float>(i) / 48000.0f;
        // An 1800 Hz tone at half volume. By the end, t = 0.04, the decay factor is e^-4.8, about
        // 0.008, so the clip runs out close to silence and needs no fade.
        samples[i] = 0.5f * std::exp(-t * 120.0f) * std::sin(2.0f * 3.14159265f * 1800.0f * t);
    }
    return engine::AudioClip::make("click", std::move(samples));
}

void build(engine::World& w) {
    GameObject* camera = w.create("Main Camera");
    camera->set_tag("MainCamera");
    // The same x and y as the cube, ten units back, which puts the cube straight ahead.
    camera->transform().position = {0, 1, -10};
    camera->add<engine::Camera>();

    GameObject* logic = w.create("Demo");
    auto* counter = logic->add<DemoCounter>();
    counter->click = logic->add<engine::AudioSource>(click_clip());

    GameObject* cube = w.create("Cube");
    cube->transform().position = {0, 1, 0};
    cube->add<engine::BoxCollider>()->size = {2, 2, 2};
    cube->add<DemoCube>()->counter = counter;

    GameObject* canvas = w.create("Canvas");
    canvas->add<engine::Canvas>();
    canvas->add<engine::UiRect>(engine::UiRect::full());
    // The order of creation matters here: tests reach the button as "Canvas/#0/#0", so Panel must
    // stay the canvas's first child and Button the panel's first.
    GameObject* panel = w.create("Panel", canvas);
    panel->add<engine::UiRect>(engine::UiRect::at(90, 1500, 900, 360));
    panel->add<engine::Image>("", engine::Color{0.15f, 0.15f, 0.2f, 0.9f});
    GameObject* button = w.create("Button", panel);
    button->add<engine::UiRect>(engine::UiRect::at(250, 40, 400, 140));
    button->add<engine::Image>("", engine::Color{0.2f, 0.5f, 0.9f, 1});
    // The listener holds a plain pointer, so the counter must live as long as the button can be
    // pressed; both belong to the same scene.
    button->add<engine::Button>()->add_listener([counter] { counter->ButtonTapped(); });
    counter->tapsLabel = label(w, button, "Label", "Taps: 0", engine::UiRect::full())->get<engine::Label>();
    counter->tickLabel = label(w, panel, "Ticker", "Ticks: 0", engine::UiRect::at(0, 220, 900, 100))
                             ->get<engine::Label>();
}

}  // namespace

// The scene is handed over as a function, so loading it again builds new objects with their counts
// at zero.
void register_demo_scene(engine::World& world) { world.register_scene(std::string(kDemoSceneName), build); }

}  // namespace fixture
