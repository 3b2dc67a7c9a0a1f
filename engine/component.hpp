#pragma once
// Components: behaviour attached to a scene object.
//
// Life events, in this order for one component:
//   1. awake        once, when its object is first active in hierarchy
//   2. on_enable    whenever it becomes active in hierarchy and enabled
//   3. start        once, before its first update (the frame after it was enabled)
//   4. update / late_update   every frame while active in hierarchy and enabled
//   5. on_disable   whenever it stops being active-and-enabled (after on_enable)
//   6. on_destroy   once, when its object is destroyed (only if it was awake)
// Within one event, components run in creation order, except that a component
// may ask for an earlier (or later) slot through execution_order().

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/ref.hpp"
#include "engine/routine.hpp"

namespace engine {

class GameObject;
class World;
class Collider;
class PrefsStore;
class Random;
class DebugLog;

class Component {
public:
    virtual ~Component();
    Component& operator=(const Component&) = delete;

    GameObject& object() const { return *object_; }
    World& world() const;

    bool enabled() const { return enabled_; }
    void set_enabled(bool on);
    // Active in hierarchy and enabled: the state in which it updates.
    bool active_and_enabled() const;

    // Class name without namespace, for automation and messages.
    std::string type_name() const;
    const LifeToken& life_token() const { return life_; }

    // Starts a timed routine owned by this component and runs it to its first
    // wait. Refused (with a log line) when this component's object is not
    // active in hierarchy.
    TaskId start_routine(Routine routine);
    // Calls `fn` after `seconds`; the call dies with this component (it survives deactivation).
    TaskId invoke(std::function<void()> fn, double seconds);
    template <class T>
    TaskId invoke(void (T::*method)(), double seconds) {
        T* self = static_cast<T*>(this);
        return invoke([self, method] { (self->*method)(); }, seconds);
    }
    void cancel(TaskId task);
    void stop_all_routines();

    // Asks for animate() calls again from the next animation step (or this one,
    // if the step has not reached this component yet).
    void resume_animating();

    // Shortcuts into the world this component lives in.
    double time() const;
    float delta_time() const;
    PrefsStore& prefs() const;
    Random& random() const;
    void log(std::string_view line) const;

protected:
    Component() = default;
    // Copies carry the settings of the original (fields of the subclass and
    // the enabled flag) but none of its life: no owner, events or routines.
    Component(const Component& other) : enabled_(other.enabled_) {}

    virtual void awake() {}
    virtual void on_enable() {}
    virtual void on_disable() {}
    virtual void start() {}
    // A component type that does not override these is dropped from the
    // per-frame lists the first time the world reaches the empty default, so
    // frames cost nothing for the many components that never update. An
    // override must not call the base: that would drop every object of its type.
    virtual void update() { no_update_ = true; }
    virtual void late_update() { no_late_update_ = true; }
    virtual void on_destroy() {}

public:
    // Engine notices; the engine calls these, game code overrides them.
    virtual void on_pointer_down() {}
    virtual void on_pointer_drag() {}
    virtual void on_pointer_up() {}
    virtual void on_trigger_enter(Collider& /*other*/) {}
    virtual void on_trigger_exit(Collider& /*other*/) {}
    virtual void on_application_pause(bool /*paused*/) {}

    // Negative runs earlier than the default 0 in every life event.
    virtual int execution_order() const { return 0; }

    // Engine-internal: components that move things over time (animation
    // players, tweens, particles) opt in with wants_animate() and are advanced
    // once per frame after the routines. animate() says whether there is more
    // to do: once it says no, the world leaves the component alone until it
    // calls resume_animating() (when it starts playing again).
    virtual bool wants_animate() const { return false; }
    virtual bool animate(float /*dt*/) { return false; }

    // State the automation `state` command reports; default none.
    virtual void describe_state(nlohmann::ordered_json& /*out*/) const {}

    // Position in every life event: slot first, then creation.
    std::pair<int, uint64_t> event_order_key() const { return {order_, seq_}; }

private:
    friend class World;
    friend class GameObject;
    friend class RoutineScheduler;

    GameObject* object_ = nullptr;
    LifeToken life_;
    uint64_t seq_ = 0;
    int order_ = 0;
    bool enabled_ = true;
    bool awoken_ = false;
    bool enable_notified_ = false;  // on_enable delivered and not yet undone by on_disable
    bool started_ = false;
    bool destroyed_ = false;
    bool no_update_ = false;
    bool no_late_update_ = false;
    bool animating_ = false;         // wants animate() calls
    bool in_animated_list_ = false;  // in the world's list of them (idle ones leave it after the step)
    std::vector<uint32_t> task_slots_;
    std::unique_ptr<Component> (*cloner_)(const Component&) = nullptr;
};

}  // namespace engine
