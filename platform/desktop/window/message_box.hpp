#pragma once
// A message in a box of its own, for a player who started the game from a menu and has
// no terminal to read what went wrong.

#include <string>

namespace platform {

// Shows the box and waits until the player closes it. Returns "" when it was shown, else
// why not: no display, or neither the X server's core fonts nor zenity, which SDL draws its
// boxes with.
std::string show_message_box(const std::string& title, const std::string& text);

}  // namespace platform
