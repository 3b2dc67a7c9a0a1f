#include "engine/camera/camera_rig.hpp"

#include <algorithm>
#include <atomic>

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
    for (CameraSpot* s : live_spots().list(&world))
        if (s->active_and_enabled() && (!best || s->enabled_stamp() > best->enabled_stamp())) best = s;
    return best;
}

float CameraRig::blend_progress() const {
    if (!blending_ || duration_ <= 0) return 1.0f;
    return static_cast<float>(std::clamp(elapsed_ / static_cast<double>(duration_), 0.0, 1.0));
}

void CameraRig::start_blend(CameraSpot* spot) {
    spot_ = spot;
    duration_ = std::max(default_blend, 0.0f);
    blending_ = duration_ > 0;
    elapsed_ = 0;
    from_position_ = object().world_position();
    from_rotation_ = object().world_rotation();
    const Camera* camera = object().get<Camera>();
    from_fov_ = camera ? camera->field_of_view : 0;
}

void CameraRig::late_update() {
    CameraSpot* winner = winning_spot(world());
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
    place(blending_ ? ease_in_out(blend_progress()) : 1.0f);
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
        return;
    }
    object().set_world_position(lerp(from_position_, to_position, eased));
    object().set_world_rotation(slerp(from_rotation_, to_rotation, eased));
    if (camera) camera->field_of_view = from_fov_ + (to_fov - from_fov_) * eased;
}

}  // namespace engine
