// The on-screen notices: stacked along the bottom edge, and never over text of
// the game's own that the player must read.
#include "app/screen_notice.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/automation.hpp"
#include "content/game_scene/game_scene.hpp"
#include "engine/game_object.hpp"
#include "engine/ui/ui.hpp"
#include "engine/world.hpp"

namespace {

// The notice must already have been made under this name, with its "strip" child, because neither
// lookup is checked for null.
engine::Rect strip_of(engine::World& world, const char* name) {
    engine::GameObject* strip = world.find(name)->find_child("strip");
    return strip->get<engine::UiRect>()->screen_rect();
}

// The comparisons are strict, so rectangles that only share an edge don't overlap: one from 0 to
// 100 and one from 100 to 150 merely touch. Here y grows downwards, so top is the smaller value.
bool overlap(const engine::Rect& a, const engine::Rect& b) {
    return a.left() < b.right() && b.left() < a.right() && a.top() < b.bottom() && b.top() < a.bottom();
}

// The catalogue notice is given the save notice as the one below it, so its place depends on
// whether that one is showing.
TEST(ScreenNotice, NoticesStackUpFromTheBottomEdgeAndDropWhenTheOneBelowGoes) {
    engine::World world;
    app::ScreenNotice save(world, app::kSaveNoticeName);
    app::ScreenNotice catalogue(world, app::kCatalogueNoticeName, &save);
    const float bottom = engine::reference_canvas_rect().bottom();

    catalogue.show("Saved levels can't be played.");
    EXPECT_FLOAT_EQ(strip_of(world, app::kCatalogueNoticeName).bottom(), bottom);

    save.show("Progress can't be saved: the disk is full.");
    const engine::Rect save_strip = strip_of(world, app::kSaveNoticeName);
    EXPECT_FLOAT_EQ(save_strip.bottom(), bottom);
    EXPECT_FLOAT_EQ(strip_of(world, app::kCatalogueNoticeName).bottom(), save_strip.top());

    // An empty text hides the notice but leaves its object in the world, where find() still
    // returns it.
    save.show("");
    EXPECT_FALSE(world.find(app::kSaveNoticeName)->active_self());
    EXPECT_FLOAT_EQ(strip_of(world, app::kCatalogueNoticeName).bottom(), bottom);
}

// Every label with text that shows while the notice does, other than the notice's own.
std::vector<std::string> labels_under(engine::World& world, const engine::Rect& strip) {
    // Skips labels that are empty or not showing, and knows the notice's own label by how its text
    // begins, so the test below must show a text with that beginning.
    std::vector<std::string> hidden;
    world.for_each_object([&](engine::GameObject& object) {
        const engine::Label* label = object.get<engine::Label>();
        if (!label || label->text().empty() || !object.active_in_hierarchy()) return;
        if (label->text().rfind("Progress can't be saved", 0) == 0) return;
        if (auto rect = engine::screen_rect_of(object); rect && overlap(*rect, strip))
            hidden.push_back(label->text());
    });
    return hidden;
}

// The strip is measured once and used for both screens, as the notice stays up with the same text
// throughout.
TEST(ScreenNotice, TheSaveNoticeCoversNoTextOfTheStoryOrTheScanning) {
    engine::World world;
    content::register_game_scene(world);
    world.load_scene_now(content::kGameSceneName);
    app::AutomationSession session{world};
    app::ScreenNotice save(world, app::kSaveNoticeName);
    save.show("Progress can't be saved: the disk is full.");
    const engine::Rect strip = strip_of(world, app::kSaveNoticeName);
    auto run = [&](const std::string& line) { return session.handle_line(line); };

    run(R"({"cmd": "step", "frames": 90})");
    // Compared with an empty list rather than tested for emptiness, so that a failure prints the
    // covered texts.
    EXPECT_EQ(labels_under(world, strip), std::vector<std::string>{}) << "on the story screen";
    run(R"({"cmd": "tap_at", "x": 540, "y": 1500})");
    run(R"({"cmd": "step", "frames": 240})");
    run(R"({"cmd": "tap_at", "x": 540, "y": 1500})");
    run(R"({"cmd": "step", "frames": 400})");
    // Without this check the last comparison could pass on some other screen, where nothing lies
    // under the strip either.
    bool scanning = false;
    world.for_each_object([&](engine::GameObject& object) {
        const engine::Label* label = object.get<engine::Label>();
        scanning = scanning || (label && object.active_in_hierarchy() && label->text() == "Find the clues");
    });
    ASSERT_TRUE(scanning) << "the scanning phase did not begin";
    EXPECT_EQ(labels_under(world, strip), std::vector<std::string>{}) << "while scanning";
}

}  // namespace
