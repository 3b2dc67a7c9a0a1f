#pragma once
// Counts the game scene is built with and the level catalogue is checked
// against; one place, so the scene and the catalogue cannot drift apart.

#include <array>

#include "game/core/crime_scenes.hpp"

namespace content {

// Crime-scene environments, the game's list of them; the interrogation room comes after them.
inline constexpr int kCrimeScenes = crime_scenes::kCount;

// Slots of the suspect strip (children of `suspectContent`).
inline constexpr int kSuspectSlots = 5;

// Clue pictures of each crime scene (level_1_Clues, level_2_Clues, ...), by
// environment index; the scene hides one collectible suspect per picture.
inline constexpr std::array<int, kCrimeScenes> kCluePictures = {4, 5, 5, 5, 4, 4, 4, 4};
static_assert(
    [] {
        for (int clues : kCluePictures)
            if (clues < 1 || clues > kSuspectSlots) return false;
        return true;
    }(),
    "every crime scene hides at least one clue and no more than the strip has slots");

}  // namespace content
