#pragma once
// Driving tweens by object and id, and the simple timed moves.
//
//   Tweens::restart(*witness, "walk");           // every Tween "walk" on the object
//   Tweens::rewind(*door);                        // every Tween on the object
//   auto h = move_local_z(*drawer, 0.4f, 0.5f, Ease::OutCubic);
//   h.kill();
//
// The by-id calls return how many tweens they reached; reaching none writes a
// log line (a misspelt id is a content mistake worth seeing).

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "engine/ref.hpp"
#include "engine/tween/ease.hpp"
#include "engine/tween/tween.hpp"
#include "engine/tween/tween_runner.hpp"

namespace engine {

class GameObject;
class World;

struct Tweens {
    Tweens() = delete;

    // Tweens on this object (not its children), in the order they were added.
    static std::vector<Tween*> on(const GameObject& object);
    static std::vector<Tween*> find(const GameObject& object, std::string_view id);

    static int play(GameObject& object, std::string_view id);
    static int pause(GameObject& object, std::string_view id);
    static int rewind(GameObject& object, std::string_view id);
    static int restart(GameObject& object, std::string_view id);
    static int complete(GameObject& object, std::string_view id);
    static bool is_playing(const GameObject& object, std::string_view id);
    static bool is_complete(const GameObject& object, std::string_view id);

    // Every tween on the object, whatever its id (no log line when there is none).
    static int play(GameObject& object);
    static int pause(GameObject& object);
    static int rewind(GameObject& object);
    static int restart(GameObject& object);
    static int complete(GameObject& object);
    static bool is_playing(const GameObject& object);

    // Every tween with this id anywhere in the world, active or not.
    static int play_all(World& world, std::string_view id);
    static int rewind_all(World& world, std::string_view id);
    static int restart_all(World& world, std::string_view id);
};

// A transient move. Empty once the move has finished, was killed or replaced,
// or its object was destroyed.
class TweenHandle {
public:
    TweenHandle() = default;
    TweenHandle(TweenRunner* runner, uint64_t id) : runner_(runner), id_(id) {}

    bool running() const { return runner_ && runner_->is_running(id_); }
    // Stops the move where it is; its callback never fires.
    void kill() {
        if (TweenRunner* r = runner_.get()) r->kill(id_);
    }

private:
    Ref<TweenRunner> runner_;
    uint64_t id_ = 0;
};

// Moves the local z coordinate from where it is to `target` over `duration`
// seconds. Other coordinates are untouched, and a newer move of local z
// replaces this one.
TweenHandle move_local_z(GameObject& object, float target, float duration, Ease ease = kDefaultEase,
                         std::function<void()> on_complete = {});
// Turns about local z from the current euler.z to `target_degrees`, counting
// every degree: from 0 to -1080 it turns three whole times, and euler.z ends at
// exactly -1080 (it is not wrapped into [0, 360)).
TweenHandle rotate_local_z(GameObject& object, float target_degrees, float duration, Ease ease = kDefaultEase,
                           std::function<void()> on_complete = {});
// The general form: any property and axes; `settings.id` and `autoplay` are ignored.
TweenHandle start_move(GameObject& object, TweenSettings settings, std::function<void()> on_complete = {});

}  // namespace engine
