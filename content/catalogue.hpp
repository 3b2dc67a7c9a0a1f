#pragma once
// The level catalogue the game ships with, compiled in from content/levels.json.

#include <string>
#include <string_view>

#include "game/core/level_data.hpp"

namespace content {

// The text of content/levels.json as it was when the game was built.
std::string_view shipped_catalogue_text();

// The shipped catalogue as the game's records, read once per process.
const LevelData& shipped_catalogue();

// What storing the shipped catalogue writes (to_json_text), made once per process.
const std::string& shipped_catalogue_stored_text();

// Whether `text` is what storing `held` writes, known without reading the text: true only for
// the shipped catalogue, which the content check passes as playable.
bool is_stored_shipped_catalogue(std::string_view text, const LevelData& held);

}  // namespace content
