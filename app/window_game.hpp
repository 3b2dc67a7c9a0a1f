#pragma once
// The game in its window: the player's game on a real clock, and the
// automation protocol driving the windowed game frame by frame.

#include <string>

#include "app/options.hpp"

namespace platform {
class DataFolder;
}

namespace app {

// `folder`: claimed for the run (see GameHost).
// Plays until the window is closed or Ctrl+Q; 0, or 1 when no window can be opened.
int run_window_game(const Options& options, const platform::DataFolder& folder);

// The automation protocol on standard input, as headless, with the window showing each
// state and `screenshot` saving it. Frames advance only by the protocol, 1/60 s each.
int run_window_automation(const Options& options, const platform::DataFolder& folder);

// What was said on standard error shown in a message box too, for a player who started the
// game from a menu and has no terminal; waits until the box is closed. When no box can be
// shown, standard error says why.
void show_in_a_box(const std::string& title, const std::string& text);

}  // namespace app
