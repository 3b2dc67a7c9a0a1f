#pragma once
// The world: every scene object, the frame loop, the clock, the random
// generator, scenes and the services the game talks to.
//
// One frame (step):
//   1. advance the clock
//   2. run actions queued by other threads (the main-thread dispatcher)
//   3. deliver this frame's pointer input (interface first, then colliders)
//   4. start components that are due to start, then per-frame updates
//   5. resume timed routines whose wait is over and run delayed calls that are due
//   6. advance tweens, animation players and particles
//   7. trigger enter / leave notices
//   8. late updates (camera rig, look-at)
//   9. end of frame: queued destroys, then a pending scene load
//  10. the null audio output consumes sound up to the new clock (headless)

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_set>
#include <vector>

#include "engine/game_object.hpp"
#include "engine/input.hpp"
#include "engine/random.hpp"
#include "engine/routine_scheduler.hpp"

namespace engine {

class PrefsStore;
class DebugLog;
class MainThreadDispatcher;
class Physics;
class PointerRouter;
class Mixer;
class NullAudioOutput;
class SpeechService;
class HapticsService;
class AnalyticsService;
class EventJournal;
class Camera;
class Assets;
struct CanvasOrderCache;

enum class ClockMode {
    Fixed,  // every frame is exactly 1/60 s (headless, tests)
    Real,   // frames follow real time, clamped after a hitch (window)
};

// What the game asks of the device beyond the engine itself.
struct DeviceSettings {
    int target_frame_rate = -1;
    bool screen_never_sleeps = false;
    std::string platform = "Desktop";  // "Android", "IPhonePlayer", "Desktop"
};

// The services a world talks to. Unset entries are filled with recording fakes.
struct Services {
    PrefsStore* prefs = nullptr;
    DebugLog* log = nullptr;
    MainThreadDispatcher* dispatcher = nullptr;
    SpeechService* speech = nullptr;
    HapticsService* haptics = nullptr;
    AnalyticsService* analytics = nullptr;
    Mixer* mixer = nullptr;
};

class World {
public:
    static constexpr double kFixedFrameTime = 1.0 / 60.0;
    // Longest frame a real clock may advance by; longer hitches are clamped.
    static constexpr double kMaxRealFrameTime = 0.1;

    explicit World(Services services = {}, ClockMode clock = ClockMode::Fixed, uint64_t seed = 1);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // --- objects -----------------------------------------------------------
    // A new object under `parent` (nullptr: a root). Outside a build batch,
    // components added to an active object wake at once.
    GameObject* create(std::string name, GameObject* parent = nullptr);
    // Deep copy of `original` with its children and components, under `parent`. A `parent`
    // inside `original` is fine: the copy is of `original` as it was before the call.
    GameObject* instantiate(const GameObject& original, GameObject* parent = nullptr);
    // Removes the object (and its children) at the end of this frame, or at the
    // end of the frame in which `delay` seconds have passed.
    void destroy(GameObject* object, double delay = 0);
    // Keeps a root object alive across scene loads (moves it to the root if needed).
    void keep_across_loads(GameObject* object);

    const std::vector<std::unique_ptr<GameObject>>& roots() const { return roots_; }
    // First object with this name anywhere, depth first from the roots, active or not.
    GameObject* find(std::string_view name) const;
    // First active object with this tag.
    GameObject* find_with_tag(std::string_view tag) const;
    template <class T>
    std::vector<T*> find_all() const {
        std::vector<T*> out;
        for_each_object([&](GameObject& o) {
            for (T* t : o.get_all<T>()) out.push_back(t);
        });
        return out;
    }
    void for_each_object(const std::function<void(GameObject&)>& fn) const;

    // Groups creation so that life events start only when the group is done
    // (scene builders, copies). Nestable.
    class BuildBatch {
    public:
        explicit BuildBatch(World& w) : world_(w) { world_.begin_batch(); }
        ~BuildBatch() { world_.end_batch(); }
        BuildBatch(const BuildBatch&) = delete;
        BuildBatch& operator=(const BuildBatch&) = delete;

    private:
        World& world_;
    };

    // --- scenes ------------------------------------------------------------
    using SceneBuilder = std::function<void(World&)>;
    void register_scene(std::string name, SceneBuilder builder);
    bool has_scene(std::string_view name) const;
    // Loads the scene at the end of the current frame. False (and a log line) for an unknown name.
    bool load_scene(std::string_view name);
    // Loads at once; for start-up and tests, never from inside a frame.
    bool load_scene_now(std::string_view name);
    const std::string& scene_name() const { return scene_name_; }
    uint64_t scene_loads() const { return scene_loads_; }

    // --- frame loop and time -------------------------------------------------
    // One frame: a fixed 1/60 s, or `real_dt` seconds on a real clock.
    void step(double real_dt = kFixedFrameTime);
    void step_frames(int frames);
    // Steps until the clock has advanced by at least `seconds`.
    void step_seconds(double seconds);
    double time() const { return time_; }
    float delta_time() const { return static_cast<float>(delta_); }
    uint64_t frame_count() const { return frame_; }
    ClockMode clock_mode() const { return clock_mode_; }
    bool in_frame() const { return in_frame_; }
    // Animation players, tweens and particle systems the next animation step visits:
    // those playing (or about to). Idle ones cost a frame nothing.
    size_t animating_count() const { return animated_.size(); }
    // The time of the latest animation step in which `c`'s turn has come: where the
    // frame clock of a player visited in every step stands. A player that leaves the
    // step while its object is inactive sets its clock here when it comes back.
    double last_animation_turn(const Component& c) const;

    // Application focus: tells every component (on_application_pause).
    void notify_pause(bool paused);

    // --- services ------------------------------------------------------------
    Random& random() { return random_; }
    RoutineScheduler& scheduler() { return scheduler_; }
    Input& input() { return input_; }
    PointerRouter& pointer_router() { return *router_; }
    Physics& physics() { return *physics_; }
    PrefsStore& prefs() { return *services_.prefs; }
    DebugLog& log() { return *services_.log; }
    MainThreadDispatcher& dispatcher() { return *services_.dispatcher; }
    // These three note every outward action in the journal before passing it on.
    SpeechService& speech();
    HapticsService& haptics();
    AnalyticsService& analytics();
    Mixer& mixer() { return *services_.mixer; }
    EventJournal& journal() { return *journal_; }
    // Named textures, materials, meshes and clips; outlives every scene.
    Assets& assets() { return *assets_; }
    DeviceSettings& device() { return device_; }
    // The active camera tagged "MainCamera", or the first active camera.
    Camera* main_camera() const;

    // Counts changes of the hierarchy (objects made, moved, destroyed), of activity, of
    // components (added, enabled, disabled) and of canvas sort orders, so that what is
    // derived from them is rebuilt only after one. The engine notes its own changes;
    // note_hierarchy_change() is for engine types that add a fact of this kind.
    uint64_t hierarchy_revision() const { return hierarchy_revision_; }
    void note_hierarchy_change() { ++hierarchy_revision_; }
    // The canvas draw order as of the current revision (engine/ui/canvas.hpp).
    CanvasOrderCache& canvas_order_cache() const { return *canvas_order_; }

    // Delayed work owned by no component (delayed destroys).
    TaskId call_later(std::function<void()> fn, double seconds) {
        return scheduler_.call_later(nullptr, std::move(fn), seconds);
    }

private:
    friend class GameObject;
    friend class Component;

    void begin_batch() { ++batch_depth_; }
    void end_batch();
    void register_component(Component* c);
    void wake(const std::vector<Component*>& candidates);
    // The object's active-in-hierarchy state may have changed: update the
    // subtree and deliver the life events.
    void refresh_activation(GameObject& root);
    void collect_subtree(GameObject& root, std::vector<GameObject*>& out) const;
    // The subtree without the parts under an object that is inactive itself: they are
    // inactive in hierarchy whatever happens above them.
    void collect_activity_followers(GameObject& root, std::vector<GameObject*>& out) const;
    void deliver_enable(Component& c);
    void deliver_disable(Component& c);
    void apply_enabled_change(Component& c);
    void deliver_input();
    void run_starts();
    void merge_added();
    void run_updates(bool late);
    void run_animation(float dt);
    void resume_animating(Component& c);
    void end_of_frame();
    void flush_destroys();
    void tear_down(GameObject& object);
    void do_load(const std::string& name);
    std::unique_ptr<GameObject> detach(GameObject& object);

    Services services_;
    // Fallbacks for services the caller did not give.
    std::vector<std::shared_ptr<void>> owned_services_;
    std::unique_ptr<EventJournal> journal_;
    std::unique_ptr<Assets> assets_;
    std::unique_ptr<SpeechService> journaled_speech_;
    std::unique_ptr<HapticsService> journaled_haptics_;
    std::unique_ptr<AnalyticsService> journaled_analytics_;
    std::unique_ptr<Physics> physics_;
    std::unique_ptr<PointerRouter> router_;
    std::unique_ptr<NullAudioOutput> null_audio_;
    std::unique_ptr<CanvasOrderCache> canvas_order_;
    uint64_t hierarchy_revision_ = 0;

    ClockMode clock_mode_;
    double time_ = 0;
    double delta_ = 0;
    uint64_t frame_ = 0;
    bool in_frame_ = false;
    Random random_;
    RoutineScheduler scheduler_{&time_, &frame_};
    Input input_;
    DeviceSettings device_;

    std::vector<std::unique_ptr<GameObject>> roots_;
    uint64_t next_object_id_ = 1;
    uint64_t next_component_seq_ = 1;
    // Every live component in event order (execution_order, then creation).
    std::vector<Component*> components_;
    // The subsets that still take per-frame updates (see Component::update),
    // and the component types known to keep the empty default.
    std::vector<Component*> updating_;
    std::vector<Component*> late_updating_;
    std::unordered_set<std::type_index> no_update_types_;
    std::unordered_set<std::type_index> no_late_update_types_;
    std::vector<Component*> added_;  // registered since the last update step
    // Components that want animate() calls, in creation order. During the animation
    // step animating_at_ is the position reached (else kNotAnimating).
    std::vector<Component*> animated_;
    static constexpr size_t kNotAnimating = ~size_t{0};
    size_t animating_at_ = kNotAnimating;
    double animation_time_ = 0;           // the clock at the latest animation step
    double previous_animation_time_ = 0;  // and at the one before
    std::vector<Ref<Component>> pending_start_;
    int batch_depth_ = 0;
    std::vector<Ref<Component>> batch_;
    std::vector<Ref<GameObject>> destroy_queue_;

    std::map<std::string, SceneBuilder, std::less<>> scenes_;
    std::string scene_name_;
    std::string pending_scene_;
    uint64_t scene_loads_ = 0;
};

}  // namespace engine
