#include "app/screen_notice.hpp"

#include "engine/game_object.hpp"
#include "engine/ui/ui.hpp"
#include "engine/world.hpp"

namespace app {

namespace {

// Over every canvas of the game.
constexpr int kSortOrder = 1000;
constexpr float kFontSize = 30;
constexpr float kWidth = 1040;
constexpr float kPadding = 8;
// A generous guess at how many characters one line holds, for the height of the strip.
constexpr size_t kCharactersPerLine = 60;
// The level and coin counters take the top of the screen down to here.
constexpr float kBelowCounters = 140;

}  // namespace

ScreenNotice::ScreenNotice(engine::World& world, const char* name, Edge edge) : edge_(edge) {
    engine::World::BuildBatch batch(world);
    engine::GameObject* root = world.create(name);
    root->add<engine::UiRect>(engine::UiRect::full());
    root->add<engine::Canvas>()->set_sort_order(kSortOrder);
    engine::GameObject* strip = world.create("strip", root);
    strip->add<engine::UiRect>();
    auto* background = strip->add<engine::Image>("", engine::Color{0.55f, 0.08f, 0.08f, 0.9f});
    background->raycast_target = false;
    engine::GameObject* text = world.create("text", strip);
    text->add<engine::UiRect>(engine::UiRect::inset(kPadding, kPadding, kPadding, kPadding));
    auto* label = text->add<engine::Label>("", kFontSize);
    label->horizontal_align = engine::HorizontalAlign::Center;
    label->vertical_align = engine::VerticalAlign::Middle;
    root->set_active(false);
    world.keep_across_loads(root);
    root_ = root;
    strip_ = strip;
    label_object_ = text;
}

void ScreenNotice::show(const std::string& text) {
    if (!root_ || !strip_ || !label_object_) return;
    if (engine::Label* label = label_object_->get<engine::Label>()) label->set_text(text);
    if (engine::UiRect* rect = strip_->get<engine::UiRect>()) {
        const size_t lines = 1 + text.size() / kCharactersPerLine;
        const float height = static_cast<float>(lines) * kFontSize * 1.3f + 2 * kPadding;
        const float side = (1080 - kWidth) / 2;
        if (edge_ == Edge::Bottom)
            rect->set_layout(engine::UiRect::anchored({0.5f, 1.0f}, {0.5f, 1.0f}, {kWidth, height}, {0, -side}));
        else
            rect->set_layout(engine::UiRect::anchored({0.5f, 0.0f}, {0.5f, 0.0f}, {kWidth, height}, {0, kBelowCounters}));
    }
    root_->set_active(!text.empty());
}

}  // namespace app
