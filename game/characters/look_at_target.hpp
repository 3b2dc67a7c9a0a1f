#pragma once
// Keeps this object turned towards the main camera, wherever the camera goes.
// The camera is looked up once, when the scene starts; without one the object
// never turns.

#include "engine/component.hpp"
#include "engine/game_object.hpp"

class LookAtTarget : public engine::Component {
public:
    engine::Ref<engine::GameObject> _target;

    // After the camera rig's late update, so the turn sees this frame's camera.
    int execution_order() const override { return 1; }

protected:
    void start() override;
    void late_update() override;
};
