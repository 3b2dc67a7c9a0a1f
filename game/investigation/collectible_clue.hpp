#pragma once
// One collectible suspect hidden in a crime scene. A tap on its collider
// during the scanning phase collects it: its marker hides, its animation
// plays, and half a second later its slot in the suspect strip is marked and
// the suspect disappears.

#include <cstdint>

#include "engine/component.hpp"
#include "engine/json.hpp"
#include "engine/routine.hpp"

class SuspectCollectManager : public engine::Component {
public:
    // Slot of this suspect in the suspect strip.
    int32_t suspect_ID = 0;
    // The scanner's trigger overlaps this suspect (set by ClueFinder).
    bool isScannerOn = false;
    // A collection is under way; the suspect keeps its collider until it hides,
    // so a second tap in that half second must not count it again.
    bool collecting = false;

    SuspectCollectManager() = default;
    // A copy is a fresh suspect: same slot, not lit, not collected.
    SuspectCollectManager(const SuspectCollectManager& other)
        : Component(other), suspect_ID(other.suspect_ID) {}

    void on_pointer_down() override;
    // The second half of the collection, 0.5 s after the tap.
    engine::Routine enableImageInUI();

    void describe_state(engine::Json& out) const override;
};
