/*
 * Owns the object tree and drives it step by step: dispatched work, input, starts, updates,
 * routines, animation, triggers and late updates, then the queued destroys and a requested scene
 * load. Components are registered at once but join the update lists only at the next merge.
 * Destroying marks and queues an object; a flush later sends the events and frees it. Event
 * handlers may destroy or switch off other components, so the wake, start and disable passes hold
 * Refs and test each entry again just before its event.
 */
#include "engine/world.hpp"

#include <algorithm>
#include <cmath>

#include "engine/assets/assets.hpp"
#include "engine/audio/mixer.hpp"
#include "engine/audio/null_audio_output.hpp"
#include "engine/event_journal.hpp"
#include "engine/physics/physics.hpp"
#include "engine/pointer_router.hpp"
#include "engine/prefs/memory_prefs.hpp"
#include "engine/services/analytics.hpp"
#include "engine/services/debug_log.hpp"
#include "engine/services/dispatcher.hpp"
#include "engine/services/haptics.hpp"
#include "engine/services/journaled.hpp"
#include "engine/services/speech.hpp"
#include "engine/ui/canvas.hpp"

namespace engine {

namespace {
// Leaves a service supplied by the caller alone; otherwise makes the fallback and keeps it alive
// in `owned`. A shared_ptr<void> remembers how to delete the real type, so one list can own
// services that share no base class.
template <class Interface, class Fallback>
void fill(Interface*& slot, std::vector<std::shared_ptr<void>>& owned) {
    if (slot) return;
    auto made = std::make_shared<Fallback>();
    slot = made.get();
    owned.push_back(std::move(made));
}

bool before_in_events(const Component* a, const Component* b);

// Sorts into event order and watches each entry, since any event may destroy others.
std::vector<Ref<Component>> in_event_order(std::vector<Component*> list) {
    // Stable, so entries with equal keys keep the order in which they were given.
    std::stable_sort(list.begin(), list.end(), before_in_events);
    return {list.begin(), list.end()};
}
}  // namespace

World::World(Services services, ClockMode clock, uint64_t seed)
    : services_(services), clock_mode_(clock), random_(seed) {
    fill<PrefsStore, MemoryPrefs>(services_.prefs, owned_services_);
    fill<DebugLog, DebugLog>(services_.log, owned_services_);
    fill<MainThreadDispatcher, MainThreadDispatcher>(services_.dispatcher, owned_services_);
    fill<SpeechService, RecordingSpeech>(services_.speech, owned_services_);
    fill<HapticsService, RecordingHaptics>(services_.haptics, owned_services_);
    fill<AnalyticsService, RecordingAnalytics>(services_.analytics, owned_services_);
    fill<Mixer, Mixer>(services_.mixer, owned_services_);
    journal_ = std::make_unique<EventJournal>();
    assets_ = std::make_unique<Assets>();
    // Captures the world, not the time, so each call reads the clock as it stands then.
    auto now = [this] { return time_; };
    // The wrappers take references to a service and to the journal, so the slots must be filled
    // and the journal made before this point.
    journaled_speech_ = std::make_unique<JournaledSpeech>(*services_.speech, *journal_, now);
    journaled_haptics_ = std::make_unique<JournaledHaptics>(*services_.haptics, *journal_, now);
    journaled_analytics_ = std::make_unique<JournaledAnalytics>(*services_.analytics, *journal_, now);
    physics_ = std::make_unique<Physics>();
    router_ = std::make_unique<PointerRouter>(*this);
    canvas_order_ = std::make_unique<CanvasOrderCache>();
    if (clock_mode_ == ClockMode::Fixed)
        null_audio_ = std::make_unique<NullAudioOutput>(*services_.mixer, NullAudioOutput::Levels::Skipped);
}

World::~World() {
    // Tear everything down with its events while the services still exist.
    for (auto& r : roots_) destroy(r.get());
    // destroy only queues, so roots_ keeps its size during the loop above; the flush is what takes
    // the objects out of it.
    flush_destroys();
}

SpeechService& World::speech() { return *journaled_speech_; }
HapticsService& World::haptics() { return *journaled_haptics_; }
AnalyticsService& World::analytics() { return *journaled_analytics_; }

// --- objects ---------------------------------------------------------------

GameObject* World::create(std::string name, GameObject* parent) {
    auto owned = std::unique_ptr<GameObject>(new GameObject(*this, std::move(name), next_object_id_++));
    note_hierarchy_change();
    GameObject* raw = owned.get();
    if (parent) {
        raw->parent_ = parent;
        raw->active_in_hierarchy_ = parent->active_in_hierarchy_;
        parent->children_.push_back(std::move(owned));
    } else {
        raw->active_in_hierarchy_ = true;
        roots_.push_back(std::move(owned));
    }
    return raw;
}

// Copies an object with everything below it, parents before children. The batch holds back the
// clones' awake and enable events until the whole copy stands, so an awake can already find the
// copied children.
GameObject* World::instantiate(const GameObject& original, GameObject* parent) {
    BuildBatch batch(*this);
    std::function<GameObject*(const GameObject&, GameObject*)> copy = [&](const GameObject& src,
                                                                          GameObject* into) -> GameObject* {
        GameObject* dst = create(src.name_, into);
        dst->tag_ = src.tag_;
        dst->layer_ = src.layer_;
        dst->transform_ = src.transform_;
        dst->active_self_ = src.active_self_;
        // Worked out again here because create took the parent's flag before it knew the
        // original's own switch.
        dst->active_in_hierarchy_ = src.active_self_ && (into ? into->active_in_hierarchy_ : true);
        for (auto& c : src.components_) {
            if (c->destroyed_) continue;
            // A component without a cloner is logged and left out; the rest of the object is still
            // copied.
            if (!c->cloner_) {
                log().write("cannot copy component " + c->type_name() + " of " + src.path() +
                            ": it is not copyable");
                continue;
            }
            std::unique_ptr<Component> clone = c->cloner_(*c);
            // Handed on so that the copy can itself be copied.
            clone->cloner_ = c->cloner_;
            dst->attach_component(std::move(clone));
        }
        for (auto& ch : src.children_) copy(*ch, dst);
        return dst;
    };
    // Copied into the original's own subtree, the copy would join the lists being walked and
    // never end: it is made as a root from the original as it stands, then moved in place.
    if (parent && (parent == &original || parent->is_descendant_of(&original))) {
        GameObject* made = copy(original, nullptr);
        made->set_parent(parent, KeepWorld::No);
        return made;
    }
    return copy(original, parent);
}

// Marks the object and queues it for the next flush. With a delay the request waits as a later
// call holding a Ref, which yields null, and so does nothing, if the object has gone by then.
void World::destroy(GameObject* object, double delay) {
    if (!object) return;
    if (delay > 0) {
        Ref<GameObject> target(object);
        call_later([this, target] { destroy(target.get()); }, delay);
        return;
    }
    // A second request is dropped, so an object enters the queue once.
    if (object->destroy_requested_) return;
    object->destroy_requested_ = true;
    // The canvas draw order leaves out objects waiting to be destroyed, so it must be worked out
    // again from now on, not just once the object is freed.
    note_hierarchy_change();
    destroy_queue_.emplace_back(object);
}

void World::keep_across_loads(GameObject* object) {
    if (!object) return;
    // do_load looks at the flag of roots only, so a child has to become a root for the flag to
    // count.
    if (object->parent_) object->set_parent(nullptr, KeepWorld::Yes);
    object->keep_across_loads_ = true;
}

void World::for_each_object(const std::function<void(GameObject&)>& fn) const {
    std::function<void(GameObject&)> walk = [&](GameObject& o) {
        fn(o);
        // By index, with the size read again at each turn: fn may create objects, and growing the
        // list would invalidate iterators. A child appended to a list still being walked is
        // visited too.
        for (size_t i = 0; i < o.children_.size(); ++i) walk(*o.children_[i]);
    };
    for (size_t i = 0; i < roots_.size(); ++i) walk(*roots_[i]);
}

// Depth first, stopping at the first match; inactive objects count as well.
GameObject* World::find(std::string_view name) const {
    GameObject* found = nullptr;
    std::function<bool(GameObject&)> walk = [&](GameObject& o) {
        if (o.name_ == name) {
            found = &o;
            return true;
        }
        for (auto& ch : o.children_)
            if (walk(*ch)) return true;
        return false;
    };
    for (auto& r : roots_)
        if (walk(*r)) break;
    return found;
}

GameObject* World::find_with_tag(std::string_view tag) const {
    GameObject* found = nullptr;
    for_each_object([&](GameObject& o) {
        // for_each_object cannot be stopped early, so testing `found` is what keeps the first
        // match. Unlike find, this passes over inactive objects.
        if (!found && o.active_in_hierarchy_ && o.tag_ == tag) found = &o;
    });
    return found;
}

// --- life events -----------------------------------------------------------

namespace {
bool before_in_events(const Component* a, const Component* b) {
    return a->event_order_key() < b->event_order_key();
}
}  // namespace

void World::register_component(Component* c) {
    c->seq_ = next_component_seq_++;
    c->order_ = c->execution_order();
    // Joins the event-order list at the next update step, never in the middle of one.
    added_.push_back(c);
    // Canvas is final, so comparing the exact type finds every one without a dynamic_cast.
    if (typeid(*c) == typeid(Canvas)) canvas_order_->canvases.push_back(static_cast<const Canvas*>(c));
    if (c->wants_animate()) {
        c->animating_ = c->in_animated_list_ = true;
        animated_.push_back(c);  // the newest: its place by creation is the last
    }
    if (batch_depth_ > 0) {
        // Queued even if its object is inactive now: the object may be active by the end of the
        // batch, and wake tests that again.
        batch_.emplace_back(c);
    } else if (c->object_->active_in_hierarchy_) {
        wake({c});
    }
}

// Only the outermost batch delivers. The list is emptied before waking because an awake may open
// and end a batch of its own, which would otherwise go through the same entries again.
void World::end_batch() {
    if (--batch_depth_ > 0) return;
    std::vector<Component*> candidates;
    for (auto& r : batch_)
        if (Component* c = r.get()) candidates.push_back(c);
    batch_.clear();
    wake(candidates);
}

// Gives each candidate its awake, once in its life, and then its enable before going on to the
// next candidate. A disabled component on an active object is awoken too, but gets no on_enable
// until it is switched on.
void World::wake(const std::vector<Component*>& candidates) {
    for (auto& ref : in_event_order(candidates)) {
        Component* c = ref.get();
        if (!c || c->destroyed_ || !c->object_->active_in_hierarchy_) continue;
        if (!c->awoken_) {
            // Set before the call: if awake switches the component on outside a batch,
            // apply_enabled_change then delivers the enable directly instead of waking it a second
            // time. The enable_notified_ test below keeps that enable from being sent twice.
            c->awoken_ = true;
            c->awake();
        }
        // awake may have changed anything; look again.
        c = ref.get();
        if (c && !c->destroyed_ && c->object_->active_in_hierarchy_ && c->enabled_ && !c->enable_notified_)
            deliver_enable(*c);
    }
}

void World::deliver_enable(Component& c) {
    // Set before on_enable runs, so a handler that switches its own component off still gets the
    // matching on_disable.
    c.enable_notified_ = true;
    // A component enabled twice before its start may be queued twice; run_starts skips the second
    // entry because started_ is set by then.
    if (!c.started_) pending_start_.emplace_back(&c);
    c.on_enable();
}

void World::deliver_disable(Component& c) {
    c.enable_notified_ = false;
    c.on_disable();
}

// Takes inactive branches as well, since tear_down must reach every object. Parents come before
// their children.
void World::collect_subtree(GameObject& root, std::vector<GameObject*>& out) const {
    out.push_back(&root);
    for (auto& ch : root.children_) collect_subtree(*ch, out);
}

// Stops at a child that is switched off itself: whatever happens to the root, that child and all
// below it stay inactive.
void World::collect_activity_followers(GameObject& root, std::vector<GameObject*>& out) const {
    out.push_back(&root);
    for (auto& ch : root.children_)
        if (ch->active_self_) collect_activity_followers(*ch, out);
}

// Brings the activity flags below `root` into line after its own switch or its parent has changed.
// The flags of the whole subtree are set before any event goes out, so handlers see the final
// state, not one half changed.
void World::refresh_activation(GameObject& root) {
    const bool parent_active = root.parent_ ? root.parent_->active_in_hierarchy_ : true;
    const bool now_active = root.active_self_ && parent_active;
    if (now_active == root.active_in_hierarchy_) return;

    std::vector<GameObject*> subtree;
    collect_activity_followers(root, subtree);
    std::vector<Component*> changed;
    for (GameObject* o : subtree) {
        bool was = o->active_in_hierarchy_;
        // The list holds parents before children, so the parent's flag read here is already the
        // new one.
        bool becomes = o == &root ? now_active : (o->active_self_ && o->parent_->active_in_hierarchy_);
        o->active_in_hierarchy_ = becomes;
        if (was != becomes)
            for (auto& c : o->components_)
                if (!c->destroyed_) changed.push_back(c.get());
    }
    if (now_active) {
        if (batch_depth_ > 0) {
            for (Component* c : changed) batch_.emplace_back(c);
        } else {
            wake(changed);
        }
        return;
    }
    // An on_disable may destroy other components or switch objects back on, so both passes test
    // each entry again. Routines are abandoned only after the disable events have gone out, and
    // are kept where the object is active again.
    std::vector<Ref<Component>> refs = in_event_order(changed);
    for (auto& ref : refs)
        if (Component* c = ref.get(); c && c->enable_notified_ && !c->object_->active_in_hierarchy_) deliver_disable(*c);
    for (auto& ref : refs)
        if (Component* c = ref.get(); c && !c->object_->active_in_hierarchy_) scheduler_.abandon_routines(*c);
}

void World::apply_enabled_change(Component& c) {
    // On an inactive object only the flag changes; wake reads it when the object becomes active.
    if (!c.object_->active_in_hierarchy_ || c.destroyed_) return;
    if (c.enabled_ && !c.enable_notified_) {
        if (batch_depth_ > 0) {
            batch_.emplace_back(&c);
            return;
        }
        if (!c.awoken_) {
            wake({&c});
            return;
        }
        deliver_enable(c);
    } else if (!c.enabled_ && c.enable_notified_) {
        deliver_disable(c);
    }
}

// --- scenes ----------------------------------------------------------------

void World::register_scene(std::string name, SceneBuilder builder) { scenes_[std::move(name)] = std::move(builder); }

bool World::has_scene(std::string_view name) const { return scenes_.find(name) != scenes_.end(); }

bool World::load_scene(std::string_view name) {
    if (!has_scene(name)) {
        log().write("no scene named \"" + std::string(name) + "\" to load");
        return false;
    }
    // Only noted here: the load happens at the end of a step. A later request before then replaces
    // this one.
    pending_scene_ = std::string(name);
    return true;
}

bool World::load_scene_now(std::string_view name) {
    if (!has_scene(name)) {
        log().write("no scene named \"" + std::string(name) + "\" to load");
        return false;
    }
    do_load(std::string(name));
    return true;
}

void World::do_load(const std::string& name) {
    // Everything not kept across loads goes, with its disable and destroy events.
    for (auto& r : roots_)
        if (!r->keep_across_loads_) destroy(r.get());
    // The old objects get their events and leave the tree before the builder runs, so the new
    // scene meets only those kept across loads. The batch below then wakes the new objects
    // together once they are all built.
    flush_destroys();
    scene_name_ = name;
    ++scene_loads_;
    auto builder = scenes_.find(name)->second;  // a copy: the builder may register scenes
    BuildBatch batch(*this);
    builder(*this);
}

// --- frame -----------------------------------------------------------------

void World::step_frames(int frames) {
    for (int i = 0; i < frames; ++i) step();
}

void World::step_seconds(double seconds) {
    // Without the tolerance, a clock that rounding left a hair short of the target would cost one
    // frame more.
    const double until = time_ + seconds - RoutineScheduler::kTimeTolerance;
    while (time_ < until) step();
}

void World::step(double real_dt) {
    in_frame_ = true;
    ++frame_;
    if (clock_mode_ == ClockMode::Fixed) {
        // Computed from the frame number, not summed, so long runs do not drift.
        const double next = static_cast<double>(frame_) * kFixedFrameTime;
        delta_ = next - time_;
        time_ = next;
    } else {
        // A negative time counts as 0 and a long stall as kMaxRealFrameTime; the world's clock
        // simply falls behind by the rest.
        delta_ = std::clamp(real_dt, 0.0, kMaxRealFrameTime);
        time_ += delta_;
    }

    services_.dispatcher->run_pending();
    deliver_input();
    // Must come before the updates, which pass over components not yet started. A component
    // enabled by the input just delivered can thus start and have its first update in this same
    // step.
    run_starts();
    run_updates(false);
    scheduler_.run_due();
    run_animation(static_cast<float>(delta_));
    physics_->step_triggers();
    run_updates(true);
    end_of_frame();
    if (null_audio_) null_audio_->advance_to(time_);
    in_frame_ = false;
}

void World::deliver_input() {
    input_.begin_frame();
    // Each event is routed to its end before the next one begins, and the router's answer goes
    // back to the input state with it.
    for (const PointerEvent& e : input_.take_frame_events()) {
        input_.begin_event(e);
        input_.end_event(e, router_->deliver(e));
    }
}

void World::run_starts() {
    // Components enabled during this step start next frame.
    std::vector<Component*> live;
    for (auto& ref : pending_start_)
        if (Component* c = ref.get()) live.push_back(c);
    // Cleared before any start runs; clearing afterwards would lose the components that a start
    // has just enabled.
    pending_start_.clear();
    for (auto& ref : in_event_order(live)) {
        Component* c = ref.get();
        if (!c || c->started_ || c->destroyed_) continue;
        if (!c->active_and_enabled()) {
            continue;  // it is queued again when it is next enabled
        }
        c->started_ = true;
        c->start();
    }
}

// Moves new components to their places in event order by binary search. upper_bound lands behind
// equal keys, so ties keep their order of arrival. Types already known to keep the default update
// or late update stay out of that list from the beginning.
void World::merge_added() {
    if (added_.empty()) return;
    std::erase_if(added_, [](const Component* c) { return c->destroyed_; });
    for (Component* c : added_) {
        components_.insert(std::upper_bound(components_.begin(), components_.end(), c, before_in_events), c);
        const std::type_index type(typeid(*c));
        if (!no_update_types_.contains(type))
            updating_.insert(std::upper_bound(updating_.begin(), updating_.end(), c, before_in_events), c);
        if (!no_late_update_types_.contains(type))
            late_updating_.insert(
                std::upper_bound(late_updating_.begin(), late_updating_.end(), c, before_in_events), c);
    }
    added_.clear();
}

// Calls one kind of update on each started, enabled and active component in event order. A type
// found to keep the default is remembered, and its components drop out of the list after this
// pass.
void World::run_updates(bool late) {
    merge_added();
    std::vector<Component*>& list = late ? late_updating_ : updating_;
    std::unordered_set<std::type_index>& idle_types = late ? no_late_update_types_ : no_update_types_;
    bool learned = false;
    const size_t count = list.size();
    for (size_t i = 0; i < count; ++i) {
        Component* c = list[i];
        if (!c->started_ || c->destroyed_ || !c->enabled_ || !c->object_->active_in_hierarchy_) continue;
        if (late)
            c->late_update();
        else
            c->update();
        // The default was reached: no object of this type updates, active or not.
        if (late ? c->no_late_update_ : c->no_update_) learned |= idle_types.insert(typeid(*c)).second;
    }
    // Erased after the loop, as erasing inside it would shift entries under the index.
    if (learned)
        std::erase_if(list, [&](const Component* c) { return idle_types.contains(std::type_index(typeid(*c))); });
}

void World::run_animation(float dt) {
    // Both times are kept so that, in the middle of a step, last_animation_turn can tell
    // components that have had their turn from those still waiting.
    previous_animation_time_ = std::exchange(animation_time_, time_);
    // Components made during the step wait for the next one.
    const uint64_t last_seq = next_component_seq_ - 1;
    // The position is a member, not a local, because animate may lead to resume_animating, which
    // inserts into this list and must move the position along.
    for (animating_at_ = 0; animating_at_ < animated_.size(); ++animating_at_) {
        Component* c = animated_[animating_at_];
        // The list is sorted by creation, so everything from here on is new as well.
        if (c->seq_ > last_seq) break;
        if (c->destroyed_ || !c->animating_) continue;
        if (!c->animate(dt)) c->animating_ = false;
    }
    animating_at_ = kNotAnimating;
    // Idle components leave only here, so the list does not shrink under the position. One that
    // went idle and was resumed in the same step has animating_ set again and stays.
    std::erase_if(animated_, [](Component* c) {
        if (c->animating_ && !c->destroyed_) return false;
        c->in_animated_list_ = false;
        return true;
    });
}

// Gives the time of the step in which c last had, or would have had, its turn. With components 3,
// 5 and 9 in the list and 5 running at position 1, numbers 3, 4 and 5 get this step's time, while
// 7 and 9 get the previous one.
double World::last_animation_turn(const Component& c) const {
    if (animating_at_ == kNotAnimating) return animation_time_;
    // In the middle of a step: has the position reached c's place by creation?
    const auto at =
        std::lower_bound(animated_.begin(), animated_.end(), &c,
                         [](const Component* a, const Component* b) { return a->seq_ < b->seq_; });
    return static_cast<size_t>(at - animated_.begin()) <= animating_at_ ? animation_time_
                                                                        : previous_animation_time_;
}

void World::resume_animating(Component& c) {
    if (c.animating_) return;
    c.animating_ = true;
    if (c.in_animated_list_) return;  // went idle earlier in this step: it stays until the step ends
    c.in_animated_list_ = true;
    // With 3, 5 and 9 in the list and 5 running at position 1, resuming 4 inserts it at 1 and
    // moves the position to 2, still on 5; otherwise 5 would be animated twice. Resuming 7 inserts
    // it at 2, ahead of the position, so it gets its turn in this step.
    auto at = std::upper_bound(animated_.begin(), animated_.end(), &c,
                               [](const Component* a, const Component* b) { return a->seq_ < b->seq_; });
    // Behind the step's position: its turn this step has passed, as it would have.
    if (animating_at_ != kNotAnimating && static_cast<size_t>(at - animated_.begin()) <= animating_at_)
        ++animating_at_;
    animated_.insert(at, &c);
}

void World::end_of_frame() {
    flush_destroys();
    if (!pending_scene_.empty()) {
        // Emptied before the load, so a scene requested by the builder or by a destroy event is
        // kept for the end of the next step.
        std::string name = std::exchange(pending_scene_, {});
        do_load(name);
    }
}

void World::flush_destroys() {
    // Destroy events may queue more destroys; they are handled in this same pass.
    // Objects are freed only after the component lists have been cleaned.
    std::vector<std::unique_ptr<GameObject>> graveyard;
    while (!destroy_queue_.empty()) {
        std::vector<Ref<GameObject>> queue;
        // Swapped out because the events below may add to destroy_queue_, which would upset a loop
        // running over it. The outer loop picks up what they add.
        queue.swap(destroy_queue_);
        for (auto& ref : queue) {
            GameObject* o = ref.get();
            if (!o) continue;  // went with an ancestor
            tear_down(*o);
            graveyard.push_back(detach(*o));
        }
    }
    if (graveyard.empty()) return;
    // These tests read the components themselves, so their memory must still be there; that is why
    // the graveyard is emptied last.
    std::erase_if(components_, [](const Component* c) { return c->destroyed_; });
    std::erase_if(updating_, [](const Component* c) { return c->destroyed_; });
    std::erase_if(late_updating_, [](const Component* c) { return c->destroyed_; });
    std::erase_if(added_, [](const Component* c) { return c->destroyed_; });
    std::erase_if(animated_, [](const Component* c) { return c->destroyed_; });
    std::erase_if(canvas_order_->canvases, [](const Component* c) { return c->destroyed_; });
    graveyard.clear();
}

// Ends a subtree in passes: on_disable for those told they were enabled, then the object flags,
// then on_destroy for those ever awoken, and only then the expiry of Refs. Handlers in the earlier
// passes can therefore still reach the rest of the subtree through Refs.
void World::tear_down(GameObject& object) {
    std::vector<GameObject*> subtree;
    collect_subtree(object, subtree);
    std::vector<Component*> all;
    for (GameObject* o : subtree)
        for (auto& c : o->components_)
            if (!c->destroyed_) all.push_back(c.get());
    for (Component* c : all)
        if (c->enable_notified_) deliver_disable(*c);
    for (GameObject* o : subtree) {
        o->active_in_hierarchy_ = false;
        // Marks the children too, so a destroy requested for one of them by an on_destroy is
        // dropped and not queued.
        o->destroy_requested_ = true;
    }
    for (Component* c : all)
        if (c->awoken_ && !c->destroyed_) c->on_destroy();
    for (Component* c : all) {
        c->destroyed_ = true;
        // Drops the component's routines for good, so none is left to run once its memory is
        // freed.
        scheduler_.drop_all(*c);
        c->life_.expire();
    }
    for (GameObject* o : subtree) o->life_.expire();
}

std::unique_ptr<GameObject> World::detach(GameObject& object) {
    auto& list = object.parent_ ? object.parent_->children_ : roots_;
    auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == &object; });
    if (it == list.end()) return nullptr;
    // Ownership is moved out first, since erasing the entry would otherwise free the object on the
    // spot.
    std::unique_ptr<GameObject> owned = std::move(*it);
    list.erase(it);
    object.parent_ = nullptr;
    note_hierarchy_change();
    return owned;  // freed by the caller dropping it
}

// Merges first, so components added since the last update pass hear of the pause too. The Refs
// cover handlers that destroy others. Only awoken_ is asked, so disabled and inactive components
// are told as well.
void World::notify_pause(bool paused) {
    merge_added();
    std::vector<Ref<Component>> all;
    for (Component* c : components_)
        if (!c->destroyed_) all.emplace_back(c);
    for (auto& ref : all)
        if (Component* c = ref.get(); c && c->awoken_) c->on_application_pause(paused);
}

}  // namespace engine
