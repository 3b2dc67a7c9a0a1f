#include "engine/camera/camera_rig.hpp"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "engine/camera/camera.hpp"
#include "engine/camera/world_registry.hpp"
#include "engine/game_object.hpp"
#include "engine/world.hpp"

namespace engine {

namespace {

WorldRegistry<CameraSpot>& live_spots() {
    static WorldRegistry<CameraSpot> registry;
    return registry;
}

std::atomic<uint64_t> next_spot_stamp{1};

// Frame times are floats summed in a double; this absorbs their rounding so
// that a 2 s blend ends on the frame at 2 s, not one later.
constexpr double kBlendEndTolerance = 1e-6;

// Bit for bit, so that a pose counts as unchanged only when placing it again
// would write exactly what is there.
bool same(Vec3 a, Vec3 b) {
    return std::memcmp(&a, &b, sizeof(Vec3)) == 0;
}

template <class Link>
void record_chain(const GameObject* o, std::vector<Link>& chain) {
    chain.clear();
    for (; o; o = o->parent()) chain.push_back({o->id(), o->transform()});
}

template <class Link>
bool chain_unchanged(const GameObject* o, const std::vector<Link>& chain) {
    for (const Link& link : chain) {
        if (!o || o->id() != link.object_id || !o->transform().same_bits(link.transform)) return false;
        o = o->parent();
    }
    return o == nullptr;
}

// Smooth ease in-out: starts and ends at rest.
float ease_in_out(float t) {
    return t * t * (3.0f - 2.0f * t);
}

}  // namespace

void CameraSpot::on_enable() {
    enabled_stamp_ = next_spot_stamp.fetch_add(1);
    live_spots().add(&world(), this);
}

void CameraSpot::on_disable() {
    live_spots().remove(&world(), this);
}

CameraSpot* CameraRig::winning_spot(const World& world) {
    CameraSpot* best = nullptr;
    live_spots().for_each(&world, [&](CameraSpot* s) {
        if (s->active_and_enabled() && (!best || s->enabled_stamp() > best->enabled_stamp())) best = s;
    });
    return best;
}

float CameraRig::blend_progress() const {
    if (!blending_ || duration_ <= 0) return 1.0f;
    return static_cast<float>(std::clamp(elapsed_ / static_cast<double>(duration_), 0.0, 1.0));
}

void CameraRig::start_blend(CameraSpot* spot) {
    spot_ = spot;
    held_.valid = false;
    duration_ = std::max(default_blend, 0.0f);
    blending_ = duration_ > 0;
    elapsed_ = 0;
    from_position_ = object().world_position();
    from_rotation_ = object().world_rotation();
    const Camera* camera = object().get<Camera>();
    from_fov_ = camera ? camera->field_of_view : 0;
}

CameraSpot* CameraRig::current_winner() {
    // A spot that stops being live leaves the list (its disable event), so the
    // winner cannot change while the list stays the same.
    const uint64_t revision = live_spots().revision();
    if (revision != spots_revision_) {
        winner_ = winning_spot(world());
        spots_revision_ = revision;
    }
    return winner_;
}

void CameraRig::late_update() {
    CameraSpot* winner = current_winner();
    if (winner != spot_.get()) {
        if (!winner) {
            // Nothing to look from: the camera stays where it is.
            spot_.reset();
            blending_ = false;
            return;
        }
        start_blend(winner);  // the blend's clock starts now, so this frame shows its first pose
    } else if (blending_) {
        elapsed_ += static_cast<double>(delta_time());
    }
    if (!spot_) return;
    if (blending_ && elapsed_ >= static_cast<double>(duration_) - kBlendEndTolerance) blending_ = false;
    if (!blending_ && placement_unchanged()) return;
    place(blending_ ? ease_in_out(blend_progress()) : 1.0f);
}

bool CameraRig::placement_unchanged() const {
    if (!held_.valid || held_.spot_fov != spot_->field_of_view) return false;
    const GameObject& self = object();
    if (!same(self.transform().position, held_.position) || !same(self.transform().euler, held_.euler))
        return false;
    if (held_.spot_fov > 0) {
        const Camera* camera = held_.camera.get();
        if (!camera || camera->field_of_view != held_.spot_fov) return false;
    }
    return chain_unchanged(&spot_->object(), held_.spot_chain) &&
           chain_unchanged(self.parent(), held_.camera_chain);
}

void CameraRig::remember_placement(Camera* camera) {
    held_.valid = true;
    record_chain(&spot_->object(), held_.spot_chain);
    record_chain(object().parent(), held_.camera_chain);
    held_.position = object().transform().position;
    held_.euler = object().transform().euler;
    held_.spot_fov = spot_->field_of_view;
    held_.camera = camera;
}

void CameraRig::place(float eased) {
    const GameObject& target = spot_->object();
    const Vec3 to_position = target.world_position();
    const Quat to_rotation = target.world_rotation();
    // A spot without its own field of view leaves the camera's alone.
    Camera* camera = spot_->field_of_view > 0 ? object().get<Camera>() : nullptr;
    const float to_fov = spot_->field_of_view;
    if (eased >= 1.0f) {
        object().set_world_position(to_position);
        object().set_world_rotation(to_rotation);
        if (camera) camera->field_of_view = to_fov;
        remember_placement(camera);
        return;
    }
    held_.valid = false;
    object().set_world_position(lerp(from_position_, to_position, eased));
    object().set_world_rotation(slerp(from_rotation_, to_rotation, eased));
    if (camera) camera->field_of_view = from_fov_ + (to_fov - from_fov_) * eased;
}

}  // namespace engine
