/*
 * Connects a component to the world of its owning object: changes of the enabled flag, routines,
 * delayed calls and the shortcuts at the end are all forwarded there. The path runs through
 * object_, which is null until GameObject::attach_component sets it, so a constructor must not use
 * world() or the shortcuts.
 */
#include "engine/component.hpp"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "engine/game_object.hpp"
#include "engine/services/debug_log.hpp"
#include "engine/world.hpp"

namespace engine {

Component::~Component() = default;

World& Component::world() const { return object_->world(); }

void Component::set_enabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    // Before attachment only the flag is kept, as there is no world to tell yet.
    if (!object_) return;
    world().note_hierarchy_change();
    world().apply_enabled_change(*this);
}

bool Component::active_and_enabled() const {
    return enabled_ && !destroyed_ && object_ && object_->active_in_hierarchy();
}

// typeid on *this gives the most derived class, so "engine::CameraRig" comes out as "CameraRig".
// If demangling fails, the raw name is used. The demangler allocates with malloc, hence std::free
// as deleter.
std::string Component::type_name() const {
    const char* mangled = typeid(*this).name();
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                     std::free);
    std::string name = status == 0 && demangled ? demangled.get() : mangled;
    auto colon = name.rfind("::");
    return colon == std::string::npos ? name : name.substr(colon + 2);
}

TaskId Component::start_routine(Routine routine) {
    // The enabled flag isn't tested: a disabled component on an active object may still start
    // routines.
    if (!object_ || destroyed_ || !object_->active_in_hierarchy()) {
        if (object_)
            world().log().write("routine not started: " + object_->path() + " is not active");
        return {};  // the Routine's frame is destroyed with it
    }
    return world().scheduler().start(*this, std::move(routine));
}

TaskId Component::invoke(std::function<void()> fn, double seconds) {
    if (!object_ || destroyed_) return {};
    return world().scheduler().call_later(this, std::move(fn), seconds);
}

void Component::cancel(TaskId task) {
    if (object_) world().scheduler().cancel(task);
}

void Component::stop_all_routines() {
    if (object_) world().scheduler().abandon_routines(*this);
}

void Component::resume_animating() {
    if (object_ && !destroyed_) world().resume_animating(*this);
}

double Component::time() const { return world().time(); }
float Component::delta_time() const { return world().delta_time(); }
PrefsStore& Component::prefs() const { return world().prefs(); }
Random& Component::random() const { return world().random(); }
void Component::log(std::string_view line) const { world().log().write(line); }

}  // namespace engine
