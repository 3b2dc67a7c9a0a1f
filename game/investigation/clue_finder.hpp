#pragma once
// On the scanner, beside its trigger volume: a suspect under the scanner is
// marked and glows with its "MagicAuraGreen" effect until the scanner leaves it.
// Colliders without a SuspectCollectManager are ignored.

#include "engine/component.hpp"

namespace engine {
class Collider;
}

class ClueFinder : public engine::Component {
public:
    static constexpr const char* AURA_NAME = "MagicAuraGreen";

    ClueFinder() = default;
    ClueFinder(const ClueFinder& other) = default;

    void on_trigger_enter(engine::Collider& other) override;
    void on_trigger_exit(engine::Collider& other) override;
};
