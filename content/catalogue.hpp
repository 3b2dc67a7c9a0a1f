#pragma once
// The level catalogue the game ships with, compiled in from content/levels.json.

#include <string_view>

#include "game/core/level_data.hpp"

namespace content {

// The text of content/levels.json as it was when the game was built.
std::string_view shipped_catalogue_text();

// The shipped catalogue as the game's records.
LevelData shipped_catalogue();

}  // namespace content
