#include "app/save_notice.hpp"

#include "engine/game_object.hpp"
#include "engine/ui/ui.hpp"
#include "engine/world.hpp"

namespace app {

namespace {

// Over every canvas of the game.
constexpr int kSortOrder = 1000;

}  // namespace

SaveNotice::SaveNotice(engine::World& world) {
    engine::World::BuildBatch batch(world);
    engine::GameObject* root = world.create(kSaveNoticeName);
    root->add<engine::UiRect>(engine::UiRect::full());
    root->add<engine::Canvas>()->sort_order = kSortOrder;
    // Just under the level and coin counters, across the width of the screen.
    engine::GameObject* strip = world.create("strip", root);
    strip->add<engine::UiRect>(engine::UiRect::at(30, 140, 1020, 150));
    auto* background = strip->add<engine::Image>("", engine::Color{0.55f, 0.08f, 0.08f, 0.88f});
    background->raycast_target = false;
    engine::GameObject* text = world.create("text", strip);
    text->add<engine::UiRect>(engine::UiRect::inset(24, 12, 24, 12));
    auto* label = text->add<engine::Label>("", 34.0f);
    label->horizontal_align = engine::HorizontalAlign::Center;
    label->vertical_align = engine::VerticalAlign::Middle;
    root->set_active(false);
    world.keep_across_loads(root);
    root_ = root;
    label_object_ = text;
}

void SaveNotice::show(const std::string& reason) {
    if (!root_ || !label_object_) return;
    if (engine::Label* label = label_object_->get<engine::Label>()) {
        label->set_text(reason.empty() ? std::string() : "Progress can't be saved: " + reason + ".");
    }
    root_->set_active(!reason.empty());
}

}  // namespace app
