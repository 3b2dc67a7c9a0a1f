#pragma once
// On/off switches, optionally grouped so that at most one is on.

#include <string>
#include <vector>

#include "engine/ref.hpp"
#include "engine/ui/selectable.hpp"

namespace engine {

class ToggleGroup;

class Toggle : public Selectable {
public:
    Toggle() = default;
    explicit Toggle(bool on) : is_on_(on) {}

    // Called with the new state whenever it changes.
    Listeners<bool> on_value_changed;

    bool is_on() const { return is_on_; }
    // Turning a grouped toggle on turns the rest of its group off (their
    // handlers run first). Turning off the group's last on toggle is refused
    // unless the group allows all off.
    void set_is_on(bool on) { apply(on, true); }
    void set_is_on_without_notify(bool on) { apply(on, false); }

    ToggleGroup* group() const { return group_.get(); }
    // Joins `group` (nullptr: none). Joining while on makes this the group's one on toggle.
    void set_group(ToggleGroup* group);

    // The object's name; handlers shared by several toggles read it to tell them apart.
    const std::string& name() const;

protected:
    void on_tap() override { set_is_on(!is_on_); }

private:
    friend class ToggleGroup;
    // `force`: turning off is allowed even if it leaves the group with none on.
    void apply(bool on, bool notify, bool force = false);

    bool is_on_ = false;
    Ref<ToggleGroup> group_;
};

// The toggles whose group is this one. A group only acts while it is active and enabled.
class ToggleGroup : public Component {
public:
    // Whether tapping the one on toggle may turn it off (leaving none on).
    bool allow_switch_off = false;

    // Members in hierarchy order, active or not.
    std::vector<Toggle*> toggles() const;
    std::vector<Toggle*> active_toggles() const;  // members that are on
    bool any_toggles_on() const;
    // Turns every member off, whatever allow_switch_off says.
    void set_all_toggles_off(bool notify = true);

private:
    friend class Toggle;
    void turn_others_off(Toggle& on, bool notify);
};

}  // namespace engine
