#pragma once
// Counts the game scene is built with and the level catalogue is checked
// against; one place, so the scene and the catalogue cannot drift apart.

#include <array>

namespace content {

// Crime-scene environments, indices 0 to 3; the interrogation room comes after them.
inline constexpr int kCrimeScenes = 4;

// Slots of the suspect strip (children of `suspectContent`).
inline constexpr int kSuspectSlots = 5;

// Clue pictures of each crime scene (level_1_Clues .. level_4_Clues), by
// environment index; the scene hides one collectible suspect per picture.
inline constexpr std::array<int, kCrimeScenes> kCluePictures = {4, 5, 5, 5};

}  // namespace content
