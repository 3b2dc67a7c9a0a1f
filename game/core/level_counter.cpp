/*
 * Clamps the stored win count at zero, then derives the played level from it: stored -5 gives 0
 * and level 1.
 */
#include "game/core/level_counter.hpp"

#include <algorithm>
#include <limits>

#include "engine/prefs/prefs_store.hpp"

int32_t LevelsWon(const engine::PrefsStore& prefs) { return std::max(prefs.get_int(kDisplayLevelNumber), int32_t{0}); }

int32_t CurrentLevelNumber(const engine::PrefsStore& prefs) {
    const int32_t won = LevelsWon(prefs);
    return won == std::numeric_limits<int32_t>::max() ? won : won + 1;
}
