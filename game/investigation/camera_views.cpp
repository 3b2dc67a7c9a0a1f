// Camera spots: the intro tour, the switch to the interrogation room and the
// close view of one person.

#include <iterator>

#include "engine/camera/camera.hpp"
#include "engine/camera/camera_rig.hpp"
#include "engine/prefs/prefs_store.hpp"
#include "engine/world.hpp"
#include "game/core/crime_scenes.hpp"
#include "game/core/environment_manager.hpp"
#include "game/core/zev_game_manager.hpp"
#include "game/core/zev_ui_manager.hpp"

namespace {

// Shares the index range of SetCameraAsPerView with the persons' close views, which use 0 to 2.
constexpr int kScanningOverview = 3;
constexpr float kTourBlend = 2.0f;
// Kept for the rest of the level once the tour ends.
constexpr float kLevelBlend = 0.5f;

// The rig is expected on the main camera's own object. Without a camera or rig the blend time
// stays unchanged.
void set_default_blend(engine::World& world, float seconds) {
    engine::Camera* camera = world.main_camera();
    engine::CameraRig* rig = camera ? camera->object().get<engine::CameraRig>() : nullptr;
    if (rig) rig->default_blend = seconds;
}

}  // namespace

// All spots go off before one goes on, so at most one is active afterwards. An index outside the
// list, such as -1, leaves none active.
void ZEV_GameManager::SetCameraAsPerView(int _index) {
    for (auto& spot : cameraSpots)
        if (spot) spot->set_active(false);
    if (_index < 0 || _index >= static_cast<int>(cameraSpots.size())) return;
    if (engine::GameObject* spot = cameraSpots[static_cast<size_t>(_index)].get()) spot->set_active(true);
}

engine::Routine ZEV_GameManager::changeCameraAfterView1SceneOfStartLevel() {
    co_await engine::Wait(0.1);
    set_default_blend(world(), kTourBlend);
    const int environment = prefs().get_int(EnvironmentManager::ENVIRONMENT_PREFS);
    if (crime_scenes::known(environment)) SetCameraAsPerView(crime_scenes::second_intro_view(environment));

    co_await engine::Wait(2.0);
    if (ZEV_UIManager* ui = ZEV_UIManager::instance.get()) {
        ui->EnableDisableStoryTellingPanel(0);
        if (ui->storyTellingPNL) ui->storyTellingPNL->set_active(false);
    }

    co_await engine::Wait(1.0);
    if (ZEV_UIManager* ui = ZEV_UIManager::instance.get()) ui->EnableAndDisableSuspectCollectPanel(true);
    // Set before the view changes, so the move to the overview already blends in 0.5 seconds.
    set_default_blend(world(), kLevelBlend);
    SetCameraAsPerView(kScanningOverview);
}

// Relies on the room being last in the list; an environment appended after it would be shown
// instead.
void ZEV_GameManager::SetEnvironmentAsPerCamera() {
    EnvironmentManager* environments = EnvironmentManager::instance.get();
    if (!environments) return;
    for (auto& environment : environments->environmentObjects)
        if (environment) environment->set_active(false);
    // The last entry is the interrogation room.
    if (!environments->environmentObjects.empty())
        if (engine::GameObject* room = environments->environmentObjects.back().get()) room->set_active(true);
}

// peopleNumber counts from 1, so person 2 gets spot 1.
void ZEV_GameManager::FocusCameraTrue(int peopleNumber) {
    SetCameraAsPerView(peopleNumber - 1);
    EnableAndDisablePeoplesCollider(false);
    if (ZEV_UIManager* ui = ZEV_UIManager::instance.get()) {
        // Stored before ClickCloseBTN, which may start the walk at once and replace this close
        // view with the chair view.
        ui->currentCamId = peopleNumber;
        GetAndSetQuestionOnClipBoard();
        ui->ClickCloseBTN(true);
    }
}

void ZEV_GameManager::StartInvestigation() {
    if (ZEV_UIManager::instance)
        ZEV_UIManager::instance->SetListenerAndSetTextOnTapPanel(true, 0, "Tap To Start");
}

// Returns -1 both for no active spot and for several: with spots 0 and 3 on, the loop finds 0 and
// gives up at 3. Only a spot's own flag counts, not its parents'.
int ZEV_GameManager::ActiveCameraSpot() const {
    int found = -1;
    for (size_t i = 0; i < cameraSpots.size(); ++i) {
        const engine::GameObject* spot = cameraSpots[i].get();
        if (!spot || !spot->active_self()) continue;
        if (found >= 0) return -1;  // more than one: no single view
        found = static_cast<int>(i);
    }
    return found;
}
