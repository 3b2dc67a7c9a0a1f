#pragma once
// The talking mouth: a flip-book of mouth textures shown one per frame while
// the component is enabled. Disabling it leaves the last frame on the mouth.

#include <memory>
#include <vector>

#include "engine/assets/material.hpp"
#include "engine/assets/texture.hpp"
#include "engine/component.hpp"
#include "engine/routine.hpp"

class SpriteManager : public engine::Component {
public:
    std::shared_ptr<engine::Material> mouthMat;
    std::vector<std::shared_ptr<engine::Texture>> expressionSprites;  // in playing order

protected:
    void on_enable() override;
    void on_disable() override;

private:
    engine::Routine Flip();
};
