/*
 * Stacks text strips along the bottom edge of the screen and decides what they say. PlayerNotices
 * remembers the latest save and catalogue problems, whether or not its strips exist yet, and
 * passes the wording to two linked ScreenNotice objects. A change in the lower strip lays out the
 * one above it again, so that one moves up or drops back. load_game ties this to a new world.
 */
#include "app/screen_notice.hpp"

#include "content/game_scene/game_scene.hpp"
#include "engine/game_object.hpp"
#include "engine/prefs/prefs_store.hpp"
#include "engine/ui/ui.hpp"
#include "engine/world.hpp"

namespace app {

namespace {

// Over every canvas of the game.
constexpr int kSortOrder = 1000;
// Small enough that one line fits under the game's lowest text (the story's "Tap to
// continue", the clue strip, the weapon prices).
constexpr float kFontSize = 30;
constexpr float kPadding = 4;
// A generous guess at how many characters one line holds, for the height of the strip.
constexpr size_t kCharactersPerLine = 64;

}  // namespace

ScreenNotice::ScreenNotice(engine::World& world, const char* name, ScreenNotice* below) : below_(below) {
    // The lower notice keeps this object's address to push layout changes up, so a notice must
    // stay where it was constructed.
    if (below_) below_->above_ = this;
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
    // Stored before lay_out(), because height() works from text_ both here and for the notice
    // above.
    text_ = text;
    if (engine::Label* label = label_object_->get<engine::Label>()) label->set_text(text);
    root_->set_active(!text.empty());
    lay_out();
}

float ScreenNotice::height() const {
    if (text_.empty()) return 0;
    // 64 characters already count as two lines: 1 + 64 / 64 = 2, which makes the strip 2 * 39 + 8
    // = 86 high.
    const size_t lines = 1 + text_.size() / kCharactersPerLine;
    return static_cast<float>(lines) * kFontSize * 1.3f + 2 * kPadding;
}

void ScreenNotice::lay_out() {
    if (engine::UiRect* rect = strip_ ? strip_->get<engine::UiRect>() : nullptr) {
        // A hidden lower notice has height 0, so this strip then rests on the edge; over a
        // one-line notice it is raised by 39 + 8 = 47.
        const float under = below_ ? below_->height() : 0;
        rect->set_layout(engine::UiRect::anchored({0.5f, 1.0f}, {0.5f, 1.0f}, {1080, height()}, {0, -under}));
    }
    if (above_) above_->lay_out();
}

void PlayerNotices::show_in(engine::World& world) {
    save_.emplace(world, kSaveNoticeName);
    // Built second, since it takes the address of the notice held in save_.
    catalogue_.emplace(world, kCatalogueNoticeName, &*save_);
    save_problem(save_problem_);
    // Passing the stored reason back in fills the strip without telling it again, as it equals
    // what is already known.
    stored_catalogue_checked(catalogue_problem_);
}

void PlayerNotices::save_problem(const std::string& reason) {
    save_problem_ = reason;
    if (save_) save_->show(reason.empty() ? std::string() : "Progress can't be saved: " + reason + ".");
}

void PlayerNotices::stored_catalogue_checked(const std::string& why) {
    // Compared with the previous reason before that is overwritten. A repeated reason is not told
    // again, but one that returns after an empty one is.
    if (why != catalogue_problem_ && !why.empty())
        tell_("The saved levels can't be played (" + why +
              "); playing the game's own levels. The saved copy is kept as it is.");
    catalogue_problem_ = why;
    if (catalogue_)
        catalogue_->show(why.empty()
                             ? std::string()
                             : "Saved levels can't be played (" + why + "). Playing the game's own levels.");
}

void load_game(engine::World& world, PlayerNotices& notices) {
    // Registered before the load, so a check made during it is already recorded. The callback
    // holds a reference, so `notices` must be alive whenever it runs.
    content::register_game_scene(world, {.stored_catalogue_checked = [&notices](const std::string& why) {
        notices.stored_catalogue_checked(why);
    }});
    world.load_scene_now(content::kGameSceneName);
    notices.save_problem(world.prefs().unsaved_reason());
    notices.show_in(world);
}

}  // namespace app
