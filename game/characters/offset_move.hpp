#pragma once
// Scrolls a material's main texture with the game clock (the lie detector's
// running paper). The offset follows the clock, so after a pause the texture
// is where the clock says, not where it stopped.

#include <memory>

#include "engine/assets/material.hpp"
#include "engine/assets/mesh_renderer.hpp"
#include "engine/component.hpp"

class Offset_Move : public engine::Component {
public:
    float scrollSpeed = 3.65f;  // texture units per second
    engine::Ref<engine::MeshRenderer> rend;
    bool IS_Y = false;
    // Scrolled when set; otherwise the renderer's own material.
    std::shared_ptr<engine::Material> Mat;

protected:
    void start() override;
    void update() override;
};
