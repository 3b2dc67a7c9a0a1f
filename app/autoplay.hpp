#pragma once
// A bot that plays the game headless through the same input routing a player
// uses, and prints what happens.

#include <iosfwd>

namespace engine {
class World;
}

namespace app {

struct AutoplayResult {
    int levels_played = 0;
    int won = 0;
    int lost = 0;
    bool reached_interrogation = false;
    bool stuck = false;  // a step the bot waited for never came
};

// Plays up to `levels` levels of the loaded game scene, writing a readable
// account to `out` (only the closing summary when `quiet`).
AutoplayResult run_autoplay(engine::World& world, int levels, std::ostream& out, bool quiet = false);

}  // namespace app
