// Panels of the investigation: the suspect panel with its strip, the story
// panel, the tap-to-continue panel and the congratulation panel. The children
// the game reads are named by the scene contract (game/core/scene_contract.hpp);
// the suspect strip's slots are read by position: child i is slot i.

#include <array>
#include <string>

#include "content/game_scene/game_scene_builders.hpp"
#include "content/game_scene/props/textures.hpp"
#include "content/game_scene/scene_builder_util.hpp"
#include "content/scene_constants.hpp"
#include "engine/tween/tween.hpp"
#include "engine/ui/ui.hpp"
#include "engine/world.hpp"
#include "game/core/scene_contract.hpp"
#include "game/core/zev_ui_manager.hpp"
#include "game/investigation/auto_type.hpp"

namespace content::scene {

namespace {

using engine::UiRect;

// Builds the panels of the investigation under the canvas: the suspect strip with its
// instructions, the story text, the tap prompt and the congratulation. They start hidden and are
// stored in fields of the UI manager, which the game uses to show them. Nested objects take their
// names from the contract's paths, so the nesting here must follow those paths level by level. The
// story panel sends its taps to the manager, while the tap prompt and the congratulation button
// are made without a callback.
constexpr Color kPanel{0.06f, 0.08f, 0.12f, 0.85f};
constexpr Color kButton{0.2f, 0.55f, 0.95f, 1.0f};
constexpr Color kDark{0.1f, 0.1f, 0.12f, 1.0f};

// The strip along the bottom of the screen, where collected suspects are shown.
constexpr float kStripTop = 1600.0f;

// Indexed by crime scene, so the order matters. A surplus line does not compile, but a missing one
// does and leaves a null pointer at the end, so a higher kCrimeScenes needs a new line here.
constexpr std::array<const char*, kCrimeScenes> kInstructions = {
    "Search the living room: slide the magnifier and tap every clue you find",
    "Search the shop: slide the magnifier and tap every clue you find",
    "Search the office: slide the magnifier and tap every clue you find",
    "Search the road: slide the magnifier and tap every clue you find",
    "Search the dining room: slide the magnifier and tap every clue you find",
    "Search the gallery: slide the magnifier and tap every clue you find",
    "Search the hotel room: slide the magnifier and tap every clue you find",
    "Search the workshop: slide the magnifier and tap every clue you find",
};

// A slot of the strip: a frame, the clue picture, the collected mark, and a
// little pop played when its suspect is collected.
GameObject* build_strip_slot(engine::World& w, GameObject* strip, int i) {
    // Slots are 180 wide at steps of 200: slot 0 begins at 10 and slot 4 ends at 990, just inside
    // the strip's 1000.
    GameObject* slot = make_image(w, strip, "SuspectSlot_" + std::to_string(i),
                                  UiRect::at(200.0f * static_cast<float>(i) + 10, 20, 180, 200),
                                  {0.92f, 0.92f, 0.95f, 1.0f});
    make_image(w, slot, contract::kSlotPicture.leaf(), UiRect::inset(20, 20, 20, 20), {1, 1, 1, 1}, "",
               false);
    // Sits in the lower right corner, 6 units from both edges, and is made after the picture so
    // that it draws over it.
    GameObject* mark = make_image(w, slot, contract::kSlotCollectedMark.leaf(), UiRect::at(110, 130, 64, 64),
                                  {1, 1, 1, 1}, kTickMarkTexture, false);
    mark->set_active(false);
    // Starts at 1.3 and settles at normal size. The OutBack ease overshoots its target, so the
    // slot dips a little below full size before it comes to rest. Other code has to start it.
    engine::TweenSettings pop;
    pop.id = "Slot_Pop";
    pop.property = engine::TweenProperty::LocalScale;
    pop.from = engine::Vec3{1.3f, 1.3f, 1.3f};
    pop.to = engine::Vec3::one();
    pop.duration = 0.35f;
    pop.ease = engine::Ease::OutBack;
    pop.autoplay = false;
    slot->add<engine::Tween>(pop);
    // A slot that is not in use stays hidden and shows just the strip's background.
    slot->set_active(false);
    return slot;
}

// The frame is made before the strip, so the slots draw over the strip's background.
void build_suspect_panel(engine::World& w, GameObject* canvas, ZEV_UIManager& ui) {
    // No graphic of its own: the scene above the strip must stay tappable.
    GameObject* panel = make_group(w, canvas, "suspectPanel", UiRect::full());
    GameObject* frame = make_group(w, panel, contract::kSuspectInstructions[0], UiRect::full());
    make_image(w, frame, "TopBanner", UiRect::at(0, 120, 1080, 180), {0.06f, 0.08f, 0.12f, 0.55f}, "", false);
    make_label(w, frame, "Title", UiRect::at(0, 120, 1080, 60), "Find the clues", kReadingTextSize);
    make_image(w, frame, "StripBackground", UiRect::at(0, kStripTop, 1080, 1920 - kStripTop), kPanel);
    GameObject* instructions =
        make_group(w, frame, contract::kSuspectInstructions[1], UiRect::at(40, 180, 1000, 110));
    // All the lines share one rectangle, so no more than one may be active at a time. They start
    // hidden, and the line for scene e is child e.
    for (int e = 0; e < kCrimeScenes; ++e) {
        GameObject* line = make_label(w, instructions, "Instruction_" + std::to_string(e), UiRect::full(),
                                      kInstructions[static_cast<size_t>(e)], kReadingTextSize);
        line->set_active(false);
    }

    // With the strip's top at 1600 this spans 1640 to 1880, which leaves a margin of 40 above and
    // below on a screen 1920 high.
    GameObject* strip = make_group(w, panel, "suspectContent", UiRect::at(40, kStripTop + 40, 1000, 240));
    for (int i = 0; i < kSuspectSlots; ++i) build_strip_slot(w, strip, i);

    panel->set_active(false);
    ui.suspectPanel = panel;
    ui.suspectContent = strip;
}

// The panel itself is a full-screen button, so a tap anywhere on it moves the story on.
void build_story_panel(engine::World& w, GameObject* canvas, ZEV_UIManager& ui) {
    GameObject* panel = make_button(w, canvas, "storyTellingPNL", UiRect::full(), {0, 0, 0, 0.15f});
    engine::Ref<ZEV_UIManager> manager(&ui);
    panel->get<engine::Button>()->add_listener([manager] {
        if (manager) manager->TapAndContinueToStory(1);
    });
    // The path has four levels: box, line, bubble and text. The third level, the bubble, is hidden
    // along with the line, so no empty bubble shows before there is text.
    const contract::ChildPath& story = contract::kStoryLabel;
    GameObject* box = make_group(w, panel, story[0], UiRect::at(40, 1380, 1000, 380));
    GameObject* line = make_group(w, box, story[1], UiRect::full());
    GameObject* bubble = make_image(w, line, story[2], UiRect::full(), {0.97f, 0.97f, 0.93f, 0.95f});
    GameObject* text = make_label(w, bubble, story[3], UiRect::inset(40, 40, 40, 40), "", 50,
                                  engine::HorizontalAlign::Left, engine::VerticalAlign::Top, kDark);
    // Goes on the object that carries the label, so it is inactive as long as the line above it is
    // hidden.
    text->add<AutoType>();
    line->set_active(false);  // shown once its text is written, so the typewriter types it
    make_label(w, panel, "TapHint", UiRect::at(0, 1790, 1080, 80), "Tap to continue", kReadingTextSize);
    panel->set_active(false);
    ui.storyTellingPNL = panel;
}

void build_tap_panel(engine::World& w, GameObject* canvas, ZEV_UIManager& ui) {
    // A full-screen button; the game attaches the continuation each time it shows the panel.
    GameObject* panel = make_button(w, canvas, "tapToPanel", UiRect::full(), {0, 0, 0, 0.25f});
    const contract::ChildPath& label = contract::kTapLabel;
    GameObject* box = make_group(w, panel, label[0], UiRect::at(0, 1480, 1080, 300));
    // The inset turns the 1080 by 300 box into a plate of 700 by 180, centred across the screen.
    GameObject* background =
        make_image(w, box, label[1], UiRect::inset(190, 60, 190, 60), kButton, "", false);
    make_label(w, background, label[2], UiRect::full(), "Tap To Start", 64);
    panel->set_active(false);
    ui.tapToPanel = panel;
}

// The glow is made before the pop-up and so lies behind the card. The title starts empty and needs
// its text before the panel is shown.
void build_congratulation_panel(engine::World& w, GameObject* canvas, ZEV_UIManager& ui) {
    GameObject* panel = make_image(w, canvas, "congratulationPanel", UiRect::full(), {0, 0, 0, 0.55f});
    make_image(w, panel, "Glow", UiRect::centered(1000, 1000), {1.0f, 0.85f, 0.3f, 0.25f}, "", false);
    const contract::ChildPath& title = contract::kCongratulationLabel;
    GameObject* popup = make_group(w, panel, title[0], UiRect::centered(900, 700));
    GameObject* card = make_image(w, popup, title[1], UiRect::full(), {0.97f, 0.97f, 0.97f, 1});
    GameObject* banner = make_image(w, card, title[2], UiRect::at(50, 80, 800, 220), {0.2f, 0.7f, 0.35f, 1});
    make_label(w, banner, title[3], UiRect::inset(20, 10, 20, 10), "", 60);
    // A child of the card and not of the banner. Only the last name of its path is used here, so
    // the path in the contract must lead through this same pop-up and card.
    make_text_button(w, card, contract::kCongratulationButton.leaf(), UiRect::at(250, 460, 400, 150), kButton,
                     "Continue", 56);
    // The confetti is spawned under these two, at the panel's centre-top.
    ui.suspectConfettiParent = make_group(w, panel, "suspectConfettiParent", UiRect::at(540, 500, 0, 0));
    ui.endInterrogateConfettiParent =
        make_group(w, panel, "endInterrogateConfettiParent", UiRect::at(540, 500, 0, 0));
    panel->set_active(false);
    ui.congratulationPanel = panel;
}

}  // namespace

// The order is the drawing order: the tap prompt lies over the suspect and story panels, and the
// congratulation dims all three.
void build_investigation_panels(engine::World& w, GameObject* canvas, ZEV_UIManager& ui) {
    build_suspect_panel(w, canvas, ui);
    build_story_panel(w, canvas, ui);
    build_tap_panel(w, canvas, ui);
    build_congratulation_panel(w, canvas, ui);
}

}  // namespace content::scene
