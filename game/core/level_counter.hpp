#pragma once
// The count of levels won, kept under "_DISPLAY_LEVEL_NUMBER"; the level shown
// (and the reward multiplier, the analytics level) is that count + 1.

#include <cstdint>

namespace engine {
class PrefsStore;
}

inline constexpr const char* kDisplayLevelNumber = "_DISPLAY_LEVEL_NUMBER";

// The stored count as the game plays it: below zero (a store edited by hand) counts as none won,
// so the level played is never below 1 and a reward never turns negative.
int32_t LevelsWon(const engine::PrefsStore& prefs);

// The level being played: LevelsWon + 1, stopping at the top of the range rather than wrapping.
int32_t CurrentLevelNumber(const engine::PrefsStore& prefs);
