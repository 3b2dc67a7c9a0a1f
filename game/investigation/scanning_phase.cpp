// The scanning phase: the suspect strip, the tap ray over the crime scene,
// the all-collected check and the congratulation panel.

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/camera/camera.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/physics.hpp"
#include "engine/pointer_router.hpp"
#include "engine/prefs/prefs_store.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/selectable.hpp"
#include "engine/world.hpp"
#include "game/audio/sound_manager.hpp"
#include "game/core/crime_scenes.hpp"
#include "game/core/environment_manager.hpp"
#include "game/core/scene_contract.hpp"
#include "game/core/zev_game_manager.hpp"
#include "game/core/zev_ui_manager.hpp"
#include "game/investigation/collectible_clue.hpp"
#include "game/investigation/scanner_handler.hpp"

namespace {

constexpr double kTapEffectLife = 2.0;
constexpr float kConfettiLife = 2.0f;
constexpr float kConfettiScale = 30.0f;

// The press went to the scanner (the first thing under the finger), to drag it.
bool press_grips_scanner(engine::World& world) {
    const engine::GameObject* pressed = world.pointer_router().scene_object_at(world.input().pointer_position());
    return pressed && pressed->get<ScannerHandler>();
}

// An unbound panel counts as not shown, so callers need no null check of their own.
bool shown(const engine::Ref<engine::GameObject>& panel) {
    return panel && panel->active_in_hierarchy();
}

int environment_index(const engine::Component& c) {
    return c.prefs().get_int(EnvironmentManager::ENVIRONMENT_PREFS);
}

// The suspect pictures of an environment, or nullptr for an unknown one.
const std::vector<std::string>* clue_pictures(const ZEV_GameManager& game, int environment) {
    if (!crime_scenes::known(environment)) return nullptr;
    // The table holds pointers to members, so the environment picks which of the manager's picture
    // lists is read. The check above keeps the index within the table.
    return &(game.*ZEV_GameManager::kCluesOfScene[static_cast<size_t>(environment)]);
}

// Size of the tap effect per environment; 0 leaves the template's own scale.
float tap_effect_scale(int environment) {
    return crime_scenes::known(environment)
               ? crime_scenes::kAll[static_cast<size_t>(environment)].tap_effect_scale
               : 0.0f;
}

engine::Button* congratulation_button(engine::GameObject* panel) {
    engine::GameObject* o = contract::find(panel, contract::kCongratulationButton);
    return o ? o->get<engine::Button>() : nullptr;
}

engine::Label* congratulation_label(engine::GameObject* panel) {
    engine::GameObject* o = contract::find(panel, contract::kCongratulationLabel);
    return o ? o->get<engine::Label>() : nullptr;
}

}  // namespace

// Opens or closes the scanning phase. Opening rebuilds the strip for the current level, then shows
// the panel, the scanner and the instruction. Closing hides the panel and the scanner, then moves
// the camera and environment on and starts the investigation, so a call with false does more than
// hide something.
void ZEV_UIManager::EnableAndDisableSuspectCollectPanel(bool flag) {
    if (flag) {
        engine::GameObject* strip = suspectContent.get();
        // All slots are hidden first because the loop below only shows slots: with six in the
        // strip and a level of three suspects, slots 0 to 2 come back and 3 to 5 stay hidden.
        if (strip)
            for (size_t i = 0; i < strip->child_count(); ++i) strip->child(i)->set_active(false);

        ZEV_GameManager* game = ZEV_GameManager::instance.get();
        LevelInfo* level = game ? game->CurrentLevel() : nullptr;
        if (level && strip) {
            const std::vector<std::string>* pictures = clue_pictures(*game, environment_index(*this));
            for (int i = 0; i < level->suspectsOfLevels; ++i) {
                engine::GameObject* slot = strip->child(static_cast<size_t>(i));
                // The level may ask for more suspects than the strip has slots.
                if (!slot) break;
                engine::GameObject* pictureObject = contract::find(slot, contract::kSlotPicture);
                engine::Image* picture = pictureObject ? pictureObject->get<engine::Image>() : nullptr;
                // A slot without a matching picture keeps the texture it has and is still shown,
                // so the number of slots follows the level and not the picture list.
                if (picture && pictures && static_cast<size_t>(i) < pictures->size())
                    picture->texture = (*pictures)[static_cast<size_t>(i)];
                slot->set_active(true);
            }
        }

        if (suspectPanel) suspectPanel->set_active(true);
        if (EnvironmentManager::instance) EnvironmentManager::instance->EnableAndDisableScannerObject(true);
        EnableSuspectInstruction(true);
        return;
    }

    if (suspectPanel) suspectPanel->set_active(false);
    if (EnvironmentManager::instance) EnvironmentManager::instance->EnableAndDisableScannerObject(false);
    if (ZEV_GameManager* game = ZEV_GameManager::instance.get()) {
        game->SetCameraAsPerView(4);
        game->SetEnvironmentAsPerCamera();
        game->StartInvestigation();
    }
    // collectedSuspect may still equal the level's number at this point; with this flag down,
    // update() does not open the congratulation panel again.
    isAllSuspectCollected = false;
}

void ZEV_UIManager::EnableSuspectInstruction(bool flag) {
    const int environment = environment_index(*this);
    // A negative value would become a huge index in the cast below.
    if (environment < 0) return;
    if (engine::GameObject* instruction = contract::find(suspectPanel.get(), contract::kSuspectInstructions,
                                                         static_cast<size_t>(environment)))
        instruction->set_active(flag);
}

bool ZEV_UIManager::CheckSuspectPanelTrueOrFalse() {
    return shown(suspectPanel);
}

bool ZEV_UIManager::CheckCongratulationPanelTrueOrFalse() {
    return shown(congratulationPanel);
}

// Closing only hides the panel and ignores isInvestigationDone. Opening uses that argument to
// choose the confetti parent, the text and what the button does next: true stands for the end of
// the investigation, false for the end of the scanning phase.
void ZEV_UIManager::CongratulationPanelOpenAndClose(bool flag, bool isInvestigationDone) {
    engine::GameObject* panel = congratulationPanel.get();
    if (!flag) {
        if (panel) panel->set_active(false);
        return;
    }

    engine::Button* button = congratulation_button(panel);
    // The panel serves both endings, so a listener left from an earlier opening would run along
    // with the new one on a single tap.
    if (button) button->remove_all_listeners();

    ZEV_GameManager* game = ZEV_GameManager::instance.get();
    const engine::Ref<engine::GameObject>& confettiParent =
        isInvestigationDone ? endInterrogateConfettiParent : suspectConfettiParent;
    if (game)
        game->GenerateParticleAndPlayOnce(game->congratulationParticle.get(), "confettiParticle",
                                          confettiParent.get(), engine::Vec3::zero(),
                                          engine::Vec3::one() * kConfettiScale, kConfettiLife);

    // The listener holds a reference that it tests when tapped, because the button may outlast
    // this manager.
    engine::Ref<ZEV_UIManager> self(this);
    std::string text;
    std::function<void()> continuation;
    if (isInvestigationDone) {
        text = "Investigation Completed";
        continuation = [self] {
            if (self) self->CongratulationPanelContinueButtonClick();
        };
    } else {
        text = "Clues Collected Successfully";
        continuation = [self] {
            if (self) self->CongratulationPanelContinueInvestigationButton();
        };
    }

    if (engine::Label* label = congratulation_label(panel)) label->set_text(text);
    if (button) button->add_listener(std::move(continuation));
    if (Sound_Manager* sound = Sound_Manager::instance.get()) {
        sound->BT_CongratulationSound();
        sound->Vibrate_Call();
    }
    // Shown last, when text and listener are already in place, so the panel does not appear with
    // those of its previous use.
    if (panel) panel->set_active(true);
}

// Leads from the scanning phase to the investigation: it hides the congratulation panel, then
// closes the suspect panel, which in turn starts the investigation. The second argument of the
// first call has no effect when closing.
void ZEV_UIManager::CongratulationPanelContinueInvestigationButton() {
    if (Sound_Manager::instance) Sound_Manager::instance->BT_CLICK_Sound();
    CongratulationPanelOpenAndClose(false, true);
    EnableAndDisableSuspectCollectPanel(false);
}

// Does two independent jobs each frame: it answers a tap on the scene with vibration and an
// effect, and it checks whether the level's suspects are all collected. Nothing is collected here;
// the count is raised by SuspectCollectManager::enableImageInUI.
void ZEV_UIManager::update() {
    ZEV_GameManager* game = ZEV_GameManager::instance.get();
    const engine::Input& input = world().input();

    // A press the interface took (the suspect strip, a panel) is not a tap on the scene, and
    // neither is one that grips the scanner to drag it: the ray looks through the scanner.
    if (shown(suspectPanel) && input.pointer_down_this_frame() && !input.press_taken_by_interface() &&
        !press_grips_scanner(world())) {
        if (const engine::Camera* camera = world().main_camera()) {
            const engine::Ray ray = camera->screen_point_to_ray(input.pointer_position());
            // The ray has no length limit, and its mask is every layer with the scanner's bit
            // cleared.
            const auto hit =
                world().physics().raycast(ray, std::numeric_limits<float>::infinity(),
                                          engine::kAllLayers & ~engine::layer_bit(contract::kScannerLayer));
            Sound_Manager* sound = Sound_Manager::instance.get();
            // A tap into empty space gives the wrong-tap vibration, whereas a hit on an object
            // that is no suspect gives no response at all.
            if (!hit) {
                if (sound) sound->Vibrate_Wrong();
            } else {
                auto* suspect =
                    hit->collider ? hit->collider->object().get<SuspectCollectManager>() : nullptr;
                // A suspect under the scanner gets no effect here; its own tap handler collects it.
                if (suspect && !suspect->isScannerOn && game) {
                    if (sound) sound->Vibrate_Good();
                    if (engine::GameObject* effectTemplate = game->suspectClickParticle.get()) {
                        engine::GameObject* effect = world().instantiate(*effectTemplate);
                        effect->transform().position = hit->point;
                        effect->transform().euler = engine::Vec3::zero();
                        if (const float s = tap_effect_scale(environment_index(*this)); s > 0)
                            effect->transform().scale = engine::Vec3{s, s, s};
                        // A template kept hidden in the scene still gives a visible effect.
                        effect->set_active(true);
                        // The tap plays on a copy with its own lifetime, so quick taps can overlap
                        // and the template stays as it was.
                        world().destroy(effect, kTapEffectLife);
                    }
                }
            }
        }
    }

    // Runs from the first frame, before the scanning phase opens: a level with no
    // suspects goes straight to the congratulation panel.
    if (game) {
        const LevelInfo* level = game->CurrentLevel();
        // The match must be exact: for a level of three, counts 0 to 2 leave allSuspectCollected
        // false and 3 sets it.
        if (level && collectedSuspect == level->suspectsOfLevels) {
            allSuspectCollected = true;
            // Works as a one-time request. The counts go on matching in later frames, so without
            // clearing it the panel would be opened, with new confetti and sound, on every one of
            // them.
            if (isAllSuspectCollected) {
                isAllSuspectCollected = false;
                CongratulationPanelOpenAndClose(true, false);
            }
        } else {
            allSuspectCollected = false;
        }
    }
}

// Plays a copy of GenerateObject under parentObject and removes it after destroyTime seconds.
// Place, scale and name are set before activation, so a template kept hidden first shows up in its
// final state. The confetti, for example, sits at its parent's origin at scale 30 and is gone
// after 2 seconds. A null template does nothing, which lets callers pass an unbound reference.
void ZEV_GameManager::GenerateParticleAndPlayOnce(engine::GameObject* GenerateObject,
                                                  const std::string& nameToSet,
                                                  engine::GameObject* parentObject, engine::Vec3 localPos,
                                                  engine::Vec3 localScl, float destroyTime) {
    if (!GenerateObject) return;
    engine::GameObject* copy = world().instantiate(*GenerateObject, parentObject);
    copy->transform().position = localPos;
    copy->transform().scale = localScl;
    copy->set_name(nameToSet);
    copy->set_active(true);
    world().destroy(copy, static_cast<double>(destroyTime));
}
