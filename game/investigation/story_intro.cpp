// The story line that opens a level, the tap-to-continue panel and the
// arrows of the close view.

#include <iterator>
#include <string>

#include "engine/prefs/prefs_store.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/selectable.hpp"
#include "game/audio/sound_manager.hpp"
#include "game/core/crime_scenes.hpp"
#include "game/core/environment_manager.hpp"
#include "game/core/scene_contract.hpp"
#include "game/core/zev_game_manager.hpp"
#include "game/core/zev_ui_manager.hpp"

namespace {

void click_sound() {
    if (Sound_Manager::instance) Sound_Manager::instance->BT_CLICK_Sound();
}

}  // namespace

// Flag 0 opens the story panel with its line and moves the camera to the environment's first intro
// view; flag 1 is the tap that starts the camera tour. Other values do nothing.
void ZEV_UIManager::TapAndContinueToStory(int flag) {
    if (flag == 0) {
        if (storyTellingPNL) storyTellingPNL->set_active(true);
        EnableDisableStoryTellingPanel(1);
        const int environment = prefs().get_int(EnvironmentManager::ENVIRONMENT_PREFS);
        if (ZEV_GameManager::instance && crime_scenes::known(environment))
            ZEV_GameManager::instance->SetCameraAsPerView(crime_scenes::first_intro_view(environment));
    } else if (flag == 1) {
        // One tour per level: a second tap while it runs would start a second one.
        if (storyTourStarted_) return;
        click_sound();
        if (ZEV_GameManager* game = ZEV_GameManager::instance.get()) {
            // Set only when there is a game manager to run the tour, so a tap without one does not
            // use up the level's single start.
            storyTourStarted_ = true;
            game->start_routine(game->changeCameraAfterView1SceneOfStartLevel());
        }
    }
}

// Index 1 fills in and shows the story line, 0 hides it, and other values leave it alone. The
// panel around the line is not switched here.
void ZEV_UIManager::EnableDisableStoryTellingPanel(int _index) {
    engine::GameObject* storyLine = contract::find(storyTellingPNL.get(), contract::kStoryLine);
    if (_index == 1) {
        // The text goes in before the line is shown, so whatever types it out sees the new text.
        const int environment = prefs().get_int(EnvironmentManager::ENVIRONMENT_PREFS);
        engine::GameObject* labelObject = contract::find(storyTellingPNL.get(), contract::kStoryLabel);
        engine::Label* label = labelObject ? labelObject->get<engine::Label>() : nullptr;
        if (label && crime_scenes::known(environment))
            label->set_text(crime_scenes::kAll[static_cast<size_t>(environment)].story_line);
        if (storyLine) storyLine->set_active(true);
    } else if (_index == 0) {
        if (storyLine) storyLine->set_active(false);
    }
}

// Prepares the tap-to-continue panel: _counter picks what a tap opens (0 the clipboard, 1 the
// question panel, 2 the question panel after setting its question) and _tapMsg is the text shown.
// With flag false the other two arguments are ignored.
void ZEV_UIManager::SetListenerAndSetTextOnTapPanel(bool flag, int _counter, const std::string& _tapMsg) {
    engine::GameObject* panel = tapToPanel.get();
    engine::Button* button = panel ? panel->get<engine::Button>() : nullptr;
    // Cleared before either branch: opening replaces the previous continuation instead of adding
    // to it, and closing leaves none behind.
    if (button) button->remove_all_listeners();
    if (!flag) {
        if (panel) panel->set_active(false);
        return;
    }

    if (button) {
        engine::Ref<ZEV_UIManager> self(this);
        switch (_counter) {
            case 0:
                button->add_listener([self] {
                    if (self) self->EnableAndDisableClipBoardPanel(true);
                });
                break;
            case 1:
                button->add_listener([self] {
                    if (self) self->EnableAndDisableQuestionPanel(true);
                });
                break;
            case 2:
                button->add_listener([self] {
                    if (!self) return;
                    // The question is set before the panel opens, so the panel does not come up
                    // with the previous one.
                    self->SetInvestigationQuestionOnUI();
                    self->EnableAndDisableQuestionPanel(true);
                });
                break;
            default:
                break;  // no continuation: a tap does nothing
        }
    }

    engine::GameObject* labelObject = contract::find(panel, contract::kTapLabel);
    if (engine::Label* label = labelObject ? labelObject->get<engine::Label>() : nullptr)
        label->set_text(_tapMsg);
    if (panel) panel->set_active(true);
}

void ZEV_UIManager::EnableAndDisableHeading(bool flag) {
    if (headingForInvestigator) headingForInvestigator->set_active(flag);
}

void ZEV_UIManager::ClickLeftBTN() {
    click_sound();
    if (ZEV_GameManager* game = ZEV_GameManager::instance.get()) {
        // The close views run from 1 to 3: from 3 this focuses 2, and from 1 it stays.
        if (currentCamId > 1) game->FocusCameraTrue(currentCamId - 1);
        CheckLeftRightButton(false);
    }
}

void ZEV_UIManager::ClickRightBTN() {
    click_sound();
    if (ZEV_GameManager* game = ZEV_GameManager::instance.get()) {
        // The last step allowed is from 2 to 3.
        if (currentCamId <= 2) game->FocusCameraTrue(currentCamId + 1);
        CheckLeftRightButton(true);
    }
}

// Hides the arrow that leads nowhere, right at view 3 and left at view 1. Both click handlers call
// it after the focus call, so it judges currentCamId as that call left it.
void ZEV_UIManager::CheckLeftRightButton(bool isRight) {
    if (isRight) {
        if (right_BTN) right_BTN->set_active(currentCamId != 3);
    } else {
        if (left_BTN) left_BTN->set_active(currentCamId != 1);
    }
}
