#pragma once
// The scene's keys object. The names it once held (clips, approaches) are in
// the scene contract (game/core/scene_contract.hpp).

#include "engine/component.hpp"

class ConstantKeys : public engine::Component {};
