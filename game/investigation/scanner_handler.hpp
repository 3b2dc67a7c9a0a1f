#pragma once
// The draggable scanner of the scanning phase. It moves in the plane parallel
// to the screen at the depth it had when the press began, keeping the grip
// point under the finger. While the congratulation panel is open it stays put.
//
// The press and drag notices only note what happened; the grip and the follow
// are worked out in update(), after the frame's input step, because during a
// notice the engine's pointer position still holds the previous event's point.

#include "engine/component.hpp"
#include "engine/math.hpp"

class ScannerHandler : public engine::Component {
public:
    ScannerHandler() = default;
    // A copy has no drag under way.
    ScannerHandler(const ScannerHandler& other) : Component(other) {}

    void on_pointer_down() override;
    void on_pointer_drag() override;
    void on_pointer_up() override;

protected:
    void update() override;

private:
    void Grip();
    void Follow();

    // Screen position of the scanner when the drag began; z fixes the drag plane.
    engine::Vec3 screenPoint{};
    // From the finger's world point to the scanner's position at the start of the drag.
    engine::Vec3 offset{};
    // The press was taken: drags of a refused press (panel open) do not move it.
    bool gripped_ = false;
    // Notices of this frame, applied in update().
    bool pressed_ = false;
    bool dragged_ = false;
    bool released_ = false;
};
