/*
 * Builds one hidden strip with a text label in the world, then fills, sizes and shows or hides it
 * on request. The constructor keeps references to the three objects it makes, and show() looks up
 * their components again on each call, so text, height and visibility change together.
 */
#include "app/save_notice.hpp"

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

}  // namespace

SaveNotice::SaveNotice(engine::World& world) {
    engine::World::BuildBatch batch(world);
    engine::GameObject* root = world.create(kSaveNoticeName);
    root->add<engine::UiRect>(engine::UiRect::full());
    root->add<engine::Canvas>()->set_sort_order(kSortOrder);
    // Along the bottom edge, below the game's own buttons and panels.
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

void SaveNotice::show(const std::string& reason) {
    // The references can come up empty, and then the whole update is dropped rather than half
    // applied.
    if (!root_ || !strip_ || !label_object_) return;
    const std::string text = reason.empty() ? std::string() : "Progress can't be saved: " + reason + ".";
    if (engine::Label* label = label_object_->get<engine::Label>()) label->set_text(text);
    if (engine::UiRect* rect = strip_->get<engine::UiRect>()) {
        // Whole division plus one, so even an empty text counts as one line. 130 characters give 1
        // + 2 = 3 lines, and the height is 3 * 39 + 16 = 133.
        const size_t lines = 1 + text.size() / kCharactersPerLine;
        const float height = static_cast<float>(lines) * kFontSize * 1.3f + 2 * kPadding;
        // Half of what the strip leaves free of the 1080 width, (1080 - 1040) / 2 = 20, also
        // serves as the gap under it.
        const float side = (1080 - kWidth) / 2;
        rect->set_layout(engine::UiRect::anchored({0.5f, 1.0f}, {0.5f, 1.0f}, {kWidth, height}, {0, -side}));
    }
    root_->set_active(!reason.empty());
}

}  // namespace app
