/*
 * Switches toggles on and off and keeps an acting group to one on toggle. Turning a toggle on sets
 * its own state, then forces the other members off, then runs its own handlers. Membership is not
 * stored in the group but looked up from the toggles at each call.
 */
#include "engine/ui/toggle.hpp"

#include "engine/game_object.hpp"
#include "engine/world.hpp"

namespace engine {

namespace {
bool group_acts(const ToggleGroup* g) {
    return g && g->active_and_enabled() && !g->object().destroy_pending();
}
}  // namespace

const std::string& Toggle::name() const { return object().name(); }

void Toggle::apply(bool on, bool notify, bool force) {
    ToggleGroup* g = group_.get();
    const bool grouped = group_acts(g);
    // Only an unforced switch-off can be refused. The group itself passes `force`, or its last on
    // toggle could not be turned off from here.
    if (grouped && !on && is_on_ && !g->allow_switch_off && !force) {
        bool another_on = false;
        for (Toggle* t : g->toggles()) another_on = another_on || (t != this && t->is_on_);
        if (!another_on) return;  // the group must keep one on
    }
    if (on == is_on_) return;
    // Set before the others go off, so their handlers already see this toggle on.
    is_on_ = on;
    if (grouped && on) g->turn_others_off(*this, notify);
    if (notify) on_value_changed.invoke(on);
}

void Toggle::set_group(ToggleGroup* group) {
    group_ = group;
    if (is_on_ && group_acts(group)) group->turn_others_off(*this, true);
}

std::vector<Toggle*> ToggleGroup::toggles() const {
    std::vector<Toggle*> out;
    // Membership lives on the toggles, so copies of a toggle join its group too.
    object().world().for_each_object([&](GameObject& o) {
        if (o.destroy_pending()) return;
        for (Toggle* t : o.get_all<Toggle>())
            if (t->group_.get() == this) out.push_back(t);
    });
    return out;
}

std::vector<Toggle*> ToggleGroup::active_toggles() const {
    std::vector<Toggle*> out;
    for (Toggle* t : toggles())
        if (t->is_on_) out.push_back(t);
    return out;
}

bool ToggleGroup::any_toggles_on() const { return !active_toggles().empty(); }

void ToggleGroup::set_all_toggles_off(bool notify) {
    // Held as Refs because a handler run by apply may destroy a later member; one that has left
    // the group meanwhile is skipped too.
    std::vector<Ref<Toggle>> members;
    for (Toggle* t : toggles()) members.emplace_back(t);
    for (auto& ref : members)
        if (Toggle* t = ref.get(); t && t->group_.get() == this) t->apply(false, notify, true);
}

void ToggleGroup::turn_others_off(Toggle& on, bool notify) {
    std::vector<Ref<Toggle>> members;
    for (Toggle* t : toggles())
        if (t != &on) members.emplace_back(t);
    // A handler may destroy toggles or change the group while we go.
    for (auto& ref : members)
        if (Toggle* t = ref.get(); t && t->group_.get() == this) t->apply(false, notify, true);
}

}  // namespace engine
