/*
 * Applies one operation to a group of tweens and reports how many it reached, and starts the
 * transient moves. The Tweens calls choose their group by object and id, by object alone, or by id
 * across the world, and pass the operation as a lambda to the helper for that group. The move
 * functions fill in settings and meet in start_move(), which gives them to the object's
 * TweenRunner and wraps the returned id in a handle.
 */
#include "engine/tween/tweens.hpp"

#include "engine/game_object.hpp"
#include "engine/services/debug_log.hpp"
#include "engine/world.hpp"

namespace engine {

namespace {
template <class Fn>
int for_id(GameObject& object, std::string_view id, const char* action, Fn fn) {
    // The list is made before the first call to fn, so a tween added by a callback along the way
    // is not reached.
    const std::vector<Tween*> found = Tweens::find(object, id);
    if (found.empty())
        object.world().log().write(std::string("cannot ") + action + " tween \"" + std::string(id) +
                                   "\": " + object.path() + " has no tween with that id");
    for (Tween* t : found) fn(*t);
    return static_cast<int>(found.size());
}

template <class Fn>
int for_all(GameObject& object, Fn fn) {
    const std::vector<Tween*> found = Tweens::on(object);
    for (Tween* t : found) fn(*t);
    return static_cast<int>(found.size());
}

// Unlike for_id, this writes no log line when nothing matches; the caller sees only the 0.
template <class Fn>
int for_world(World& world, std::string_view id, Fn fn) {
    int count = 0;
    for (Tween* t : world.find_all<Tween>())
        if (t->id() == id) {
            fn(*t);
            ++count;
        }
    return count;
}
}  // namespace

std::vector<Tween*> Tweens::on(const GameObject& object) {
    return object.get_all<Tween>();
}

// Ids need not be unique on an object: all tweens with an equal id are returned, and the by-id
// calls act on each of them.
std::vector<Tween*> Tweens::find(const GameObject& object, std::string_view id) {
    std::vector<Tween*> out;
    for (Tween* t : object.get_all<Tween>())
        if (t->id() == id) out.push_back(t);
    return out;
}

// The result counts the tweens with this id, not those that changed: one that is already complete
// is counted although play() leaves it as it is.
int Tweens::play(GameObject& o, std::string_view id) {
    return for_id(o, id, "play", [](Tween& t) { t.play(); });
}
int Tweens::pause(GameObject& o, std::string_view id) {
    return for_id(o, id, "pause", [](Tween& t) { t.pause(); });
}
int Tweens::rewind(GameObject& o, std::string_view id) {
    return for_id(o, id, "rewind", [](Tween& t) { t.rewind(); });
}
int Tweens::restart(GameObject& o, std::string_view id) {
    return for_id(o, id, "restart", [](Tween& t) { t.restart(); });
}
// Each tween that was not yet complete fires its on_complete inside this call, before the next one
// is completed.
int Tweens::complete(GameObject& o, std::string_view id) {
    return for_id(o, id, "complete", [](Tween& t) { t.complete(); });
}

// One playing tween is enough. It goes through find(), so an unknown id gives false without a log
// line.
bool Tweens::is_playing(const GameObject& o, std::string_view id) {
    for (Tween* t : find(o, id))
        if (t->is_playing()) return true;
    return false;
}

bool Tweens::is_complete(const GameObject& o, std::string_view id) {
    const std::vector<Tween*> found = find(o, id);
    // Without this test the loop below would have nothing to refuse, and an unknown id would count
    // as complete.
    if (found.empty()) return false;
    for (Tween* t : found)
        if (!t->is_complete()) return false;
    return true;
}

int Tweens::play(GameObject& o) {
    return for_all(o, [](Tween& t) { t.play(); });
}
int Tweens::pause(GameObject& o) {
    return for_all(o, [](Tween& t) { t.pause(); });
}
int Tweens::rewind(GameObject& o) {
    return for_all(o, [](Tween& t) { t.rewind(); });
}
int Tweens::restart(GameObject& o) {
    return for_all(o, [](Tween& t) { t.restart(); });
}
int Tweens::complete(GameObject& o) {
    return for_all(o, [](Tween& t) { t.complete(); });
}

bool Tweens::is_playing(const GameObject& o) {
    for (Tween* t : on(o))
        if (t->is_playing()) return true;
    return false;
}

int Tweens::play_all(World& w, std::string_view id) {
    return for_world(w, id, [](Tween& t) { t.play(); });
}
int Tweens::rewind_all(World& w, std::string_view id) {
    return for_world(w, id, [](Tween& t) { t.rewind(); });
}
int Tweens::restart_all(World& w, std::string_view id) {
    return for_world(w, id, [](Tween& t) { t.restart(); });
}

TweenHandle start_move(GameObject& object, TweenSettings settings, std::function<void()> on_complete) {
    // One runner is reused for all moves of the object, because run() can only replace overlapping
    // moves that are in its own list.
    TweenRunner* runner = object.get<TweenRunner>();
    if (!runner) runner = object.add<TweenRunner>();
    settings.id.clear();
    settings.autoplay = false;
    const uint64_t id = runner->run(std::move(settings), std::move(on_complete));
    // The id means something only together with this runner, as each runner numbers its moves from
    // 1.
    return {runner, id};
}

TweenHandle move_local_z(GameObject& object, float target, float duration, Ease ease,
                         std::function<void()> on_complete) {
    TweenSettings s;
    s.property = TweenProperty::LocalPosition;
    s.axes = axes::kZ;
    // The zeros for x and y are never written, since the axes mask holds only z. `from` stays
    // unset, so the move starts at the position the object has now.
    s.to = {0, 0, target};
    s.duration = duration;
    s.ease = ease;
    return start_move(object, std::move(s), std::move(on_complete));
}

TweenHandle rotate_local_z(GameObject& object, float target_degrees, float duration, Ease ease,
                           std::function<void()> on_complete) {
    TweenSettings s;
    s.property = TweenProperty::LocalRotation;
    s.axes = axes::kZ;
    // Angles are interpolated as plain numbers: from 10 to 350 it turns 340 degrees up, not 20
    // down.
    s.to = {0, 0, target_degrees};
    s.duration = duration;
    s.ease = ease;
    return start_move(object, std::move(s), std::move(on_complete));
}

}  // namespace engine
