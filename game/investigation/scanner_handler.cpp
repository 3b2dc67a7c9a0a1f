/*
 * Drags the scanner by turning pointer notices into flags that update() applies once per frame.
 * Grip() records depth and offset, and Follow() reuses both.
 */
#include "game/investigation/scanner_handler.hpp"

#include "engine/camera/camera.hpp"
#include "engine/game_object.hpp"
#include "engine/world.hpp"
#include "game/core/zev_ui_manager.hpp"

namespace {

// The scanner stays put while the congratulation panel is open.
bool scanner_locked() {
    ZEV_UIManager* ui = ZEV_UIManager::instance.get();
    return ui && ui->CheckCongratulationPanelTrueOrFalse();
}

}  // namespace

void ScannerHandler::on_pointer_down() {
    pressed_ = true;
    dragged_ = false;
    released_ = false;
}

void ScannerHandler::on_pointer_drag() {
    dragged_ = true;
}

void ScannerHandler::on_pointer_up() {
    released_ = true;
}

void ScannerHandler::update() {
    // Press, drag, release, in this order: a whole gesture within one frame still grips, moves
    // once and lets go.
    if (pressed_) Grip();
    if (dragged_) Follow();
    if (released_) gripped_ = false;
    pressed_ = dragged_ = released_ = false;
}

void ScannerHandler::Grip() {
    // Cleared first, so a refused press cannot go on with an earlier grip.
    gripped_ = false;
    if (scanner_locked()) return;
    const engine::Camera* camera = world().main_camera();
    if (!camera) return;
    const engine::Vec3 position = object().world_position();
    screenPoint = camera->world_to_screen(position);
    const engine::Vec2 finger = world().input().pointer_position();
    // With the scanner at x 5 and the finger at x 4, offset is 1; a finger moved to 6 puts the
    // scanner at 7.
    offset = position - camera->screen_to_world({finger.x, finger.y, screenPoint.z});
    gripped_ = true;
}

void ScannerHandler::Follow() {
    if (!gripped_ || scanner_locked()) return;
    const engine::Camera* camera = world().main_camera();
    if (!camera) return;
    const engine::Vec2 finger = world().input().pointer_position();
    object().set_world_position(camera->screen_to_world({finger.x, finger.y, screenPoint.z}) + offset);
}
