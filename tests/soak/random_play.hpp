#pragma once
// Random play: a bot that taps and drags at random points and on random
// visible targets, waits at random, reloads the scene and restarts the game
// now and then, with speech that answers done, fails, stays silent or answers
// late, and sound switched on and off. After every frame it checks what must
// always hold (InvariantChecker) and that the game is never stuck
// (ProgressWatch and the stuck rule in random_play.cpp). Everything follows
// from the seed, so a failure replays exactly.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <unordered_set>

#include "engine/ref.hpp"
#include "game/core/zev_game_manager.hpp"

namespace engine {
class World;
}

namespace soak {

// What must hold after every frame of the game scene. `check` returns the
// first broken rule in plain words.
class InvariantChecker {
public:
    // A line went to the speech service now. Any routine waiting on it must be
    // free within the speech manager's bound for that text (plus a frame).
    void note_spoken(const engine::World& world, const std::string& text);
    std::optional<std::string> check(engine::World& world);

private:
    struct Spoken {
        double at = 0;
        double bound = 0;
        engine::Ref<ZEV_GameManager> game;  // whose flag the waits read
    };
    std::optional<Spoken> spoken_;
    int32_t last_display_level_ = INT32_MIN;
};

// Road progress within one load of the scene: milestones of the level's road
// (a panel first shown for this person, round and question, a suspect
// collected, a camera spot first used, a question moved on, a detector
// reading, a person interrogated, the confession bar filled further, the
// verdict), and every load of the scene. Each walk to the chair starts a new
// round: questioning a person again is allowed and is play going on. Opening and closing the same panel
// again, or turning the camera back and forth, reaches nothing new: a level has finitely many milestones, so
// play that keeps making progress keeps finishing levels.
class ProgressWatch {
public:
    // True when this frame reached a milestone not reached before in this load.
    bool update(engine::World& world);

private:
    bool reach(uint64_t milestone) { return reached_.insert(milestone).second; }
    std::unordered_set<uint64_t> reached_;
    uint64_t loads_ = UINT64_MAX;
    uint64_t round_ = 0;  // walks to the chair in this load
    int last_spot_ = -1;
};

struct RandomPlayResult {
    uint64_t seed = 0;
    uint64_t frames = 0;
    std::string failure;  // empty when every frame held
    uint64_t failure_frame = 0;
    // What was played, for the summary.
    int levels_won = 0;
    int levels_lost = 0;
    uint64_t scene_loads = 0;
    int restarts = 0;
    int utterances = 0;
    int purchases = 0;
    int stuck_probes = 0;  // times the bot fell back to trying every target
    double simulated_seconds = 0;
};

// Plays `frames` frames from a fresh store with the given seed. `meddle`, when
// given, runs after every frame before the checks (tests break the game with it).
RandomPlayResult run_random_play(uint64_t seed, uint64_t frames,
                                 const std::function<void(engine::World&)>& meddle = {});

// One line: the failure with its seed and frame, or what a clean run played.
std::string describe(const RandomPlayResult& result);

}  // namespace soak
