#pragma once
// The crime scenes the game plays, in environment order (the interrogation
// room comes after them): the story line each level opens with and the size of
// the effect a tap leaves while scanning. Every count the game and the scene
// agree on follows from this list; the intro views follow from the index.

#include <array>

namespace crime_scenes {

struct CrimeScene {
    const char* story_line;  // shown exactly as written
    float tap_effect_scale;  // on all three axes
};

inline constexpr std::array<CrimeScene, 8> kAll = {{
    {"\u2022 Look, the murder happened there!! ", 0.8f},
    {"\u2022 OMG!! There is robbery happened here !!. ", 0.8f},
    {"\u2022 Ohh no!! someone had stolen my data. ", 0.4f},
    {"\u2022 Ohh My god!! Its accident happened, can anyone call the ambulance ?", 0.25f},
    {"\u2022 The host fell at his own dinner table. Someone poisoned him!", 0.4f},
    {"\u2022 The alarm!! The painting is gone from the museum!", 0.8f},
    {"\u2022 Room 12 was robbed in the night. The necklace is gone!", 0.4f},
    {"\u2022 Fire!! Someone set the workshop alight last night.", 0.8f},
}};

inline constexpr int kCount = static_cast<int>(kAll.size());

inline constexpr bool known(int environment) {
    return environment >= 0 && environment < kCount;
}

// Camera spots: 0 to 2 the close views, 3 the scanning overview, 4 the
// interrogation room, 5 the chair, then two intro views per crime scene.
inline constexpr int kFirstIntroSpot = 6;
inline constexpr int first_intro_view(int environment) {
    return kFirstIntroSpot + 2 * environment;
}
inline constexpr int second_intro_view(int environment) {
    return kFirstIntroSpot + 2 * environment + 1;
}
inline constexpr int kCameraSpots = kFirstIntroSpot + 2 * kCount;

}  // namespace crime_scenes
