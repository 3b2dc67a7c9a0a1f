#pragma once
// Where the player's preferences, analytics and log live.

#include <filesystem>
#include <optional>
#include <string>

namespace platform {

// override_dir when given (and not empty), else $XDG_DATA_HOME/alibi when that
// is set and absolute, else $HOME/.local/share/alibi. Creates nothing.
std::filesystem::path player_data_dir(const std::optional<std::string>& override_dir);

}  // namespace platform
