// Panels of the interrogation and the confession. The children the game reads
// by name are named by the scene contract (game/core/scene_contract.hpp); these
// it reads by position:
//
//   interrogateDonePanel     child n-1 the interrogated marker of person n
//   the row template's marks #0 the first mark, #1 the second
//   makeItConfessWeaponContent the weapon buttons in weapon order, each with a "TMP_Price" label

#include <array>
#include <string>

#include "content/game_scene/game_scene_builders.hpp"
#include "content/game_scene/props/textures.hpp"
#include "content/game_scene/scene_builder_util.hpp"
#include "engine/tween/tween.hpp"
#include "engine/ui/ui.hpp"
#include "engine/world.hpp"
#include "game/confession/purchase_manager.hpp"
#include "game/confession/tap_slider_logic.hpp"
#include "game/core/scene_contract.hpp"
#include "game/core/zev_game_manager.hpp"
#include "game/core/zev_ui_manager.hpp"

namespace content::scene {

namespace {

using engine::UiRect;

// Builds the panels of the interrogation and the confession under the canvas and stores them in
// fields of the UI manager, ready to be shown. A builder makes a group or image, fills it with
// labels and buttons, hides it and hands it over. Control comes back through the button callbacks,
// which keep a handle to their target and test it before the call. The clipboard also gives the
// game manager a hidden row and the parent for its copies, which a small component stacks. The
// room's weapon models and the selected weapon must be set beforehand, since both are read once
// while building.
constexpr Color kPanel{0.06f, 0.08f, 0.12f, 0.9f};
constexpr Color kButton{0.2f, 0.55f, 0.95f, 1.0f};
constexpr Color kPaper{0.96f, 0.94f, 0.86f, 1.0f};
constexpr Color kInk{0.1f, 0.1f, 0.12f, 1.0f};

// Lays the clipboard's rows out one under the other. The rows are copies the
// game makes at run time, all with the template's rectangle; this stacks them.
class RowStack : public engine::Component {
public:
    // Has to match the height of the row template in build_clipboard, since the stack overwrites
    // the row's own rectangle with this value.
    float row_height = 120.0f;
    float spacing = 10.0f;

protected:
    // Works the positions out afresh on each call, so code that adds, hides or destroys a row has
    // nothing to report. With three active rows the tops are 0, 130 and 260; hide the second and
    // the third moves up to 130.
    void late_update() override {
        float y = 0;
        GameObject& o = object();
        for (size_t i = 0; i < o.child_count(); ++i) {
            GameObject* row = o.child(i);
            // A hidden row or one about to be destroyed leaves no gap. The pending test is needed
            // because such a row can still be in the child list.
            if (!row->active_self() || row->destroy_pending()) continue;
            if (auto* rect = row->get<UiRect>()) {
                // The anchors stretch the row over the full width of the parent and pin it to the
                // top, so the two offsets alone give its top and bottom.
                rect->anchor_min = {0, 0};
                rect->anchor_max = {1, 0};
                rect->offset_min = {0, y};
                rect->offset_max = {0, y + row_height};
            }
            // Stands outside the rectangle test, so an active child without a UiRect still uses up
            // 130 units.
            y += row_height + spacing;
        }
    }
};

void build_heading(engine::World& w, GameObject* canvas, ZEV_UIManager& ui) {
    GameObject* heading = make_image(w, canvas, "headingForInvestigator", UiRect::at(140, 140, 800, 120),
                                     {0.06f, 0.08f, 0.12f, 0.7f}, "", false);
    // Names taken from the contract keep the built object and the game's lookup in step; a literal
    // here would break the lookup as soon as the contract changed.
    make_label(w, heading, contract::kHeadingLabel.leaf(), UiRect::full(), "Select to interrogate", 56);
    heading->set_active(false);
    ui.headingForInvestigator = heading;
}

// Person n is found as child n-1, so the markers must be made in this order and nothing else may
// be put into the panel before them.
void build_interrogated_markers(engine::World& w, GameObject* canvas, ZEV_UIManager& ui) {
    GameObject* panel = make_group(w, canvas, "interrogateDonePanel", UiRect::at(60, 1700, 960, 150));
    for (int n = 1; n <= 3; ++n) {
        GameObject* marker =
            make_image(w, panel, "Interrogated_" + std::to_string(n),
                       UiRect::at(320.0f * static_cast<float>(n - 1) + 20, 0, 280, 150), kPanel, "", false);
        make_image(w, marker, "Tick", UiRect::at(100, 10, 80, 80), {1, 1, 1, 1}, kTickMarkTexture, false);
        make_label(w, marker, "Name", UiRect::at(0, 92, 280, 56), "Suspect " + std::to_string(n),
                   kReadingTextSize);
        // Hidden separately from the panel: showing the panel reveals no marker until that
        // person's own marker is switched on.
        marker->set_active(false);
    }
    panel->set_active(false);
    ui.interrogateDonePanel = panel;
}

// The close view of one person: arrows to the neighbours, and the select and guilty buttons.
void build_close_view(engine::World& w, GameObject* canvas, ZEV_UIManager& ui) {
    GameObject* panel = make_group(w, canvas, "camFocusPanel", UiRect::full());
    // The callbacks outlive this function, so they capture this handle by value instead of the ui
    // reference.
    engine::Ref<ZEV_UIManager> manager(&ui);
    // The arrows sit beside the person's head, above the clipboard.
    GameObject* left = make_button(w, panel, "left_BTN", UiRect::at(24, 560, 140, 170),
                                   {0.1f, 0.1f, 0.15f, 0.7f}, [manager] {
                                       if (manager) manager->ClickLeftBTN();
                                   });
    make_image(w, left, "Arrow", UiRect::inset(20, 25, 20, 25), {1, 1, 1, 1}, "arrow_left", false);
    GameObject* right = make_button(w, panel, "right_BTN", UiRect::at(916, 560, 140, 170),
                                    {0.1f, 0.1f, 0.15f, 0.7f}, [manager] {
                                        if (manager) manager->ClickRightBTN();
                                    });
    make_image(w, right, "Arrow", UiRect::inset(20, 25, 20, 25), {1, 1, 1, 1}, "arrow_right", false);
    // Made without a callback, unlike the other buttons of this panel; it is handed over in
    // select_BTN. Both this button and the guilty button are hidden on their own, so the panel can
    // be open with neither of them showing.
    GameObject* select =
        make_text_button(w, panel, "select_BTN", UiRect::at(340, 1560, 400, 130), kButton, "Interrogate", 52);
    select->set_active(false);
    // Accuses the person in focus.
    GameObject* guilty = make_text_button(w, panel, "guilty_BTN", UiRect::at(340, 1720, 400, 140),
                                          {0.85f, 0.2f, 0.2f, 1}, "Guilty!", 60, [manager] {
                                              if (manager) manager->GuiltyButtonClick();
                                          });
    guilty->set_active(false);
    // Leaves the close view for the line-up.
    make_text_button(w, panel, "Close_BTN", UiRect::at(930, 290, 120, 120), {0.3f, 0.3f, 0.35f, 0.9f}, "X",
                     60, [manager] {
                         if (manager) manager->ClickCloseBTN(false);
                     });
    panel->set_active(false);
    ui.camFocusPanel = panel;
    ui.left_BTN = left;
    ui.right_BTN = right;
    ui.select_BTN = select;
    ui.guilty_BTN = guilty;
}

// Splits the result between two managers: the UI manager gets the whole board to show or hide, the
// game manager gets the rows' parent and the template to copy. The template hangs under the board
// and not under the rows, so the parent starts empty and its children are just the copies.
void build_clipboard(engine::World& w, GameObject* canvas, ZEV_GameManager& game, ZEV_UIManager& ui) {
    // Low on the screen, so the face of the person it belongs to shows above it.
    GameObject* board = make_image(w, canvas, "clipBoardPanel", UiRect::at(90, 960, 900, 720), kPaper);
    // The two names of the path must nest in this order, the second inside the first. The inset
    // leaves a sheet of 820 by 560, where four rows of 120 with gaps of 10 end at 510.
    GameObject* sheet = make_group(w, board, contract::kClipboardRows[0], UiRect::inset(40, 130, 40, 30));
    GameObject* rows = make_group(w, sheet, contract::kClipboardRows[1], UiRect::full());
    rows->add<RowStack>();

    // The row template: hidden; the game copies it once per question.
    GameObject* row = make_group(w, board, "questionParentInClipboard", UiRect::at(0, 0, 820, 120));
    GameObject* marks = make_group(w, row, contract::kRowMarks.leaf(), UiRect::at(0, 20, 80, 80));
    // The marks are read by position, so the tick has to be made before the cross; swapping the
    // two would swap their meaning. Both start hidden, so a new row shows no judgement yet.
    make_image(w, marks, "Mark_Truthful", UiRect::full(), {1, 1, 1, 1}, kTickMarkTexture, false)
        ->set_active(false);
    make_image(w, marks, "Mark_LetGo", UiRect::full(), {1, 1, 1, 1}, kCrossMarkTexture, false)
        ->set_active(false);
    // Starts 95 units in, which clears the 80 wide marks on the left by 15. The text stays empty
    // until a question is written into a copy.
    make_label(w, row, contract::kRowLabel.leaf(), UiRect::inset(95, 0, 0, 0), "", kReadingTextSize,
               engine::HorizontalAlign::Left, engine::VerticalAlign::Middle, kInk);
    // The stack passes over inactive rows, so a copy takes up a place only once it is active.
    row->set_active(false);

    make_image(w, board, "Clip", UiRect::at(350, -30, 200, 70), {0.55f, 0.55f, 0.6f, 1}, "", false);
    make_label(w, board, "ClipTitle", UiRect::at(0, 40, 900, 80), "Statement", 56,
               engine::HorizontalAlign::Center, engine::VerticalAlign::Middle, kInk);
    board->set_active(false);
    ui.clipBoardPanel = board;
    game.questionParentTransform = rows;
    game.questionParentInClipboard = row;
}

// Nests bubble, text area and label along the three names of the answer path, so the depth built
// here must equal the depth of that path.
void build_answer_bubble(engine::World& w, GameObject* canvas, ZEV_UIManager& ui) {
    GameObject* panel = make_group(w, canvas, "answerBubbleOfPeoplePanel", UiRect::at(90, 300, 900, 330));
    const contract::ChildPath& answer = contract::kAnswerLabel;
    GameObject* bubble = make_image(w, panel, answer[0], UiRect::full(), {1, 1, 1, 0.96f}, "", false);
    GameObject* area = make_group(w, bubble, answer[1], UiRect::inset(40, 30, 40, 30));
    // A little larger than the question: the answer is what the player weighs.
    make_label(w, area, answer[2], UiRect::full(), "", kReadingTextSize + 8,
               engine::HorizontalAlign::Center, engine::VerticalAlign::Middle, kInk);
    // Begins at 320 in a panel 330 high: it overlaps the bubble by 10, which hides the seam, and
    // hangs 50 below it.
    make_image(w, panel, "BubbleTail", UiRect::at(600, 320, 60, 60), {1, 1, 1, 0.96f}, "", false);
    panel->set_active(false);
    ui.answerBubbleOfPeoplePanel = panel;
}

// The panel holds a single button that fills its group, and the same button carries the question
// text, the click and the press animation.
void build_question_panel(engine::World& w, GameObject* canvas, ZEV_UIManager& ui) {
    GameObject* panel =
        make_image(w, canvas, "investigationQuestionPanel", UiRect::at(40, 1400, 1000, 420), kPanel);
    GameObject* buttons = make_group(w, panel, contract::kQuestionButton[0], UiRect::inset(30, 100, 30, 30));
    engine::Ref<ZEV_UIManager> manager(&ui);
    GameObject* question =
        make_button(w, buttons, contract::kQuestionButton[1], UiRect::full(), kButton, [manager] {
            if (manager) manager->ClickOnQuestionAndStartTTS();
        });
    make_label(w, question, contract::kQuestionLabel.leaf(), UiRect::inset(30, 10, 30, 10), "", kReadingTextSize);
    // Shrinks the button to 92 percent and brings it back. It does not play by itself, so other
    // code has to start it.
    engine::TweenSettings press;
    press.id = "Question_Press";
    press.property = engine::TweenProperty::LocalScale;
    press.from = engine::Vec3::one();
    press.to = engine::Vec3{0.92f, 0.92f, 1.0f};
    press.duration = 0.12f;
    // One loop goes down and the second comes back, 0.24 seconds in all. With an odd number of
    // loops the button would stay at 0.92.
    press.loops = 2;
    press.loop_type = engine::LoopType::Yoyo;
    press.autoplay = false;
    question->add<engine::Tween>(press);
    make_label(w, panel, "PanelTitle", UiRect::at(0, 15, 1000, 70), "Ask", 44);
    panel->set_active(false);
    ui.investigationQuestionPanel = panel;
    ui.question_BTN = question;
}

// Offers the two ways to answer a lie. The group is 940 by 440 after the inset, so two buttons of
// 200 with a gap of 40 fill it exactly; a third would need a taller panel.
void build_wrong_answer_panel(engine::World& w, GameObject* canvas, ZEV_UIManager& ui) {
    GameObject* panel = make_image(w, canvas, "wrongAnsPanel", UiRect::at(40, 1250, 1000, 600), kPanel);
    GameObject* buttons =
        make_group(w, panel, contract::kWrongAnswerButtons.leaf(), UiRect::inset(30, 130, 30, 30));
    // The investigator's two lines are written when the panel opens.
    engine::Ref<ZEV_UIManager> manager(&ui);
    GameObject* go = make_button(w, buttons, "letThemGo_BTN", UiRect::at(0, 0, 940, 200), {0.3f, 0.6f, 0.4f, 1},
                                 [manager] {
                                     if (manager) manager->LetThemGoButtonClick();
                                 });
    make_label(w, go, contract::kLetGoLabel.leaf(), UiRect::inset(30, 10, 30, 10), "", kReadingTextSize);
    GameObject* confess =
        make_button(w, buttons, "makeItConfess_BTN", UiRect::at(0, 240, 940, 200), {0.85f, 0.3f, 0.25f, 1},
                    [manager] {
                        if (manager) manager->MakeItConfessToPeopleButtonClick();
                    });
    make_label(w, confess, contract::kConfessLabel.leaf(), UiRect::inset(30, 10, 30, 10), "", kReadingTextSize);
    make_label(w, panel, "Title", UiRect::at(0, 20, 1000, 100), "That was a lie!", 56);
    panel->set_active(false);
    ui.wrongAnsPanel = panel;
    ui.letThemGo_BTN = go;
    ui.makeItConfess_BTN = confess;
}

// The weapon strip of the confession; prices are the whole numbers on the "TMP_Price" labels.
void build_weapon_strip(engine::World& w, GameObject* panel, ZEV_UIManager& ui) {
    // Child i of this strip is weapon i, so it must hold nothing but the weapon buttons, in weapon
    // order.
    GameObject* strip = make_group(w, panel, "makeItConfessWeaponContent", UiRect::at(40, 1640, 1000, 240));
    // A collect pays about twice the level's reward (the reward, then its coins): the second
    // weapon is out of reach at the start and comes within reach in the third or fourth level.
    const std::array<const char*, 4> prices = {"0", "3000", "8000", "20000"};
    engine::Ref<ZEV_UIManager> manager(&ui);
    // The index ties together the price, the icon, the position and the number sent to the
    // manager, so a new weapon needs an entry in both lists and a higher bound here. Object names
    // count from 1 while the index counts from 0. The left edges are 10, 260, 510 and 760, and the
    // last button ends at 990 of 1000.
    for (int i = 0; i < 4; ++i) {
        GameObject* button =
            make_button(w, strip, "Image_ConfessWeapon_" + std::to_string(i + 1),
                        UiRect::at(250.0f * static_cast<float>(i) + 10, 0, 230, 240), {0.9f, 0.9f, 0.92f, 1},
                        [manager, i] {
                            if (manager) manager->SelectWeaponForConfessPeople(i);
                        });
        button->add<PurchaseManager>();
        make_image(w, button, "Icon", UiRect::inset(35, 20, 35, 70), {1, 1, 1, 1},
                   weapon_icon_textures()[static_cast<size_t>(i)], false);
        // Made after the icon and before the lock, mark and price, so it darkens the icon alone.
        // Shade and lock start out visible on all four buttons, even the one priced 0.
        make_image(w, button, contract::kWeaponLockShade.leaf(), UiRect::full(), {0, 0, 0, 0.55f}, "", false);
        make_image(w, button, contract::kWeaponLockIcon.leaf(), UiRect::at(75, 50, 80, 80), {1, 1, 1, 1},
                   "icon_lock", false);
        // The selected weapon is compared once, at build time. A value of 0 ticks the first
        // button; a value outside 0 to 3 ticks none.
        make_image(w, button, contract::kWeaponSelectedMark.leaf(), UiRect::at(160, 10, 60, 60), {1, 1, 1, 1},
                   kTickMarkTexture, false)
            ->set_active(i == ui.selectedWeapon);
        // The label is the source of the price and not just its display, so the text must stay
        // plain digits, without separators or a currency sign.
        make_label(w, button, "TMP_Price", UiRect::at(0, 180, 230, 56), prices[static_cast<size_t>(i)],
                   kReadingTextSize, engine::HorizontalAlign::Center, engine::VerticalAlign::Middle, kInk);
    }
    ui.makeItConfessWeaponContent = strip;
}

// Puts the tapping logic on the panel itself, then fills in the objects it drives: the bar, the
// hint and the strike models.
void build_confession_panel(engine::World& w, GameObject* canvas, ZEV_UIManager& ui, ZEV_GameManager& game) {
    GameObject* panel = make_group(w, canvas, "confessPeoplePanel", UiRect::full());
    auto* taps = panel->add<Tap_Slider_Logic>();
    engine::Ref<Tap_Slider_Logic> tap_game(taps);
    // Made first, so the bar, the hint and the weapons lie over it. It covers 260 to 1620 and the
    // weapon strip begins at 1640, so picking a weapon does not count as a tap. The colour is all
    // but transparent, which leaves the room visible.
    make_button(w, panel, "TapArea", UiRect::at(0, 260, 1080, 1360), {0, 0, 0, 0.01f}, [tap_game] {
        if (tap_game) tap_game->Clicking();
    });
    GameObject* bar =
        make_image(w, panel, "Clicker", UiRect::at(140, 300, 800, 60), {0.2f, 0.2f, 0.25f, 0.9f});
    // Runs from 0 to 100 and starts empty.
    auto* slider = bar->add<engine::Slider>(0.0f, 100.0f, 0.0f);
    slider->interactable = false;  // filled by taps, not dragged
    make_image(w, bar, "Fill", UiRect::inset(4, 4, 4, 4), {0.9f, 0.25f, 0.2f, 1}, "", false);
    GameObject* hint = make_label(w, panel, "TapIMG", UiRect::at(240, 900, 600, 160), "Tap! Tap! Tap!", 80);
    taps->Clicker = slider;
    taps->TapIMG = hint;
    // The strike objects are the weapon models in the room (built before the canvas).
    if (GameObject* weapons = game.confessWeaponParentObj.get()) {
        // The object with the two hands is taken by position and the other three models by name,
        // so it must remain the first child of the weapons' parent. If that parent is not set,
        // this whole block is passed over and the panel is still built.
        if (GameObject* fists = weapons->child(0)) {
            taps->leftHand = fists->find_child("leftHand");
            taps->rightHand = fists->find_child("rightHand");
        }
        taps->weaponHit = weapons->find_child("weaponHit");
        taps->ShockHit = weapons->find_child("ShockHit");
        taps->HammerHit = weapons->find_child("HammerHit");
    }
    make_label(w, panel, "ConfessTitle", UiRect::at(0, 200, 1080, 90), "Make them confess!", 56);
    build_weapon_strip(w, panel, ui);
    panel->set_active(false);
    ui.confessPeoplePanel = panel;
}

void build_not_enough_money(engine::World& w, GameObject* canvas, ZEV_UIManager& ui) {
    GameObject* panel = make_image(w, canvas, "notEnoughMoney", UiRect::full(), {0, 0, 0, 0.6f});
    GameObject* box = make_image(w, panel, "Popup", UiRect::centered(800, 500), kPanel);
    make_label(w, box, "Message", UiRect::at(0, 60, 800, 200), "Not enough money!", 60);
    // The pop-up closes itself through this handle, so the manager is not involved in dismissing
    // it.
    engine::Ref<GameObject> self(panel);
    make_text_button(w, box, "Ok_BTN", UiRect::at(250, 320, 300, 120), kButton, "OK", 56, [self] {
        if (self) self->set_active(false);
    });
    panel->set_active(false);
    ui.notEnoughMoney = panel;
}

// Builds one toggle for each approach in the contract, joined in a group so that the choice is
// exclusive.
void build_approach_selection(engine::World& w, GameObject* canvas, ZEV_UIManager& ui) {
    GameObject* panel =
        make_image(w, canvas, "investigatorApproachSelection", UiRect::full(), {0, 0, 0, 0.6f});
    GameObject* box =
        make_image(w, panel, contract::kApproachToggles[0], UiRect::centered(900, 1000), kPanel);
    GameObject* toggles = make_group(w, box, contract::kApproachToggles[1], UiRect::inset(60, 180, 60, 60));
    auto* group = toggles->add<engine::ToggleGroup>();
    const auto& approaches = contract::approach::kAll;
    // Matched to the approaches by index. The loop below runs over the approaches, so a fifth one
    // needs a fifth caption here, or captions[i] reads past the end.
    const std::array<const char*, 4> captions = {"Only questions", "Bribe the suspect", "Hit the suspect",
                                                 "Something new"};
    engine::Ref<ZEV_UIManager> manager(&ui);
    for (size_t i = 0; i < approaches.size(); ++i) {
        // The tops are 0, 180, 360 and 540, so the fourth toggle ends at 700 of the 760 units the
        // inset leaves.
        GameObject* t = make_image(w, toggles, approaches[i],
                                   UiRect::at(0, 180.0f * static_cast<float>(i), 780, 160), kButton);
        auto* toggle = t->add<engine::Toggle>();
        toggle->set_group(group);
        // The approach picked is reported by the toggle's name.
        const std::string name = approaches[i];
        toggle->on_value_changed.add([manager, name](bool on) {
            // A toggle that goes off calls this too, so without the test a change of mind would
            // also report the approach just dropped.
            if (on && manager) manager->GetSelectedToggleName(name);
        });
        make_label(w, t, "Caption", UiRect::inset(30, 10, 30, 10), captions[i], 48);
    }
    make_label(w, box, "Title", UiRect::at(0, 40, 900, 100), "How do you question them?", 52);
    panel->set_active(false);
    ui.investigatorApproachSelection = panel;
}

}  // namespace

// Panels made later draw over earlier ones, so the two dimmed full-screen pop-ups come last and
// cover the rest, the weapon strip included. All ten builders leave their panel hidden, so nothing
// new is on screen when this returns.
void build_interrogation_panels(engine::World& w, GameObject* canvas, ZEV_UIManager& ui,
                                ZEV_GameManager& game) {
    build_heading(w, canvas, ui);
    build_interrogated_markers(w, canvas, ui);
    build_close_view(w, canvas, ui);
    build_clipboard(w, canvas, game, ui);
    build_answer_bubble(w, canvas, ui);
    build_question_panel(w, canvas, ui);
    build_wrong_answer_panel(w, canvas, ui);
    build_confession_panel(w, canvas, ui, game);
    build_not_enough_money(w, canvas, ui);
    build_approach_selection(w, canvas, ui);
}

}  // namespace content::scene
