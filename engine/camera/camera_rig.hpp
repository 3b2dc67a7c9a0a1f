#pragma once
// Camera spots and the rig that moves the camera between them.
//
// A spot is an object with a CameraSpot; it counts while active and enabled.
// The rig (on the camera object) follows the winning spot: of the live spots,
// the one enabled most recently. When the winner changes (including from no
// spot to one) the rig blends from the camera's pose at that moment to the
// spot's live pose over default_blend seconds, eased in and out; a blend time
// of 0 cuts. After the blend it holds the camera exactly on the spot. With no
// live spot the camera stays where it is.

#include <cstdint>
#include <vector>

#include "engine/component.hpp"
#include "engine/game_object.hpp"
#include "engine/math.hpp"
#include "engine/ref.hpp"

namespace engine {

class Camera;

class CameraSpot : public Component {
public:
    // Vertical field of view the camera takes at this spot; 0 keeps the camera's own.
    float field_of_view = 0;

    CameraSpot() = default;
    explicit CameraSpot(float fov) : field_of_view(fov) {}
    // A copy is a new spot: it has not been enabled yet.
    CameraSpot(const CameraSpot& other) : Component(other), field_of_view(other.field_of_view) {}

    // Rises every time any spot is enabled; the highest live one wins. 0: never enabled.
    uint64_t enabled_stamp() const { return enabled_stamp_; }

protected:
    // Keeps the world's list of live spots; not for overriding.
    void on_enable() final;
    void on_disable() final;

private:
    uint64_t enabled_stamp_ = 0;
};

class CameraRig : public Component {
public:
    // Seconds per blend. Read when a blend starts; a running blend keeps its own.
    float default_blend = 2.0f;

    CameraRig() = default;
    explicit CameraRig(float blend) : default_blend(blend) {}
    // A copy carries the setting, not the state of a blend.
    CameraRig(const CameraRig& other) : Component(other), default_blend(other.default_blend) {}

    // The spot the rig is going to or holding; nullptr when no spot is live.
    CameraSpot* current_spot() const { return spot_.get(); }
    bool is_blending() const { return blending_; }
    // Share of the running blend's time that has passed, 0..1 (not eased); 1 when no blend runs.
    float blend_progress() const;
    // Seconds of the running (or last) blend.
    float blend_duration() const { return duration_; }

    // The live spot the rig would pick now.
    static CameraSpot* winning_spot(const World& world);

protected:
    void late_update() override;

private:
    void start_blend(CameraSpot* spot);
    void place(float eased);

    // While the rig holds the camera on its spot, what the last placement was
    // worked out from: when none of it changed, placing again would write the
    // pose the camera already has, so the frame skips it.
    struct Link {
        uint64_t object_id;
        Transform transform;
    };
    struct Held {
        bool valid = false;
        std::vector<Link> spot_chain;    // the spot's object, then its ancestors
        std::vector<Link> camera_chain;  // the camera's ancestors
        Vec3 position{};                 // the camera's local pose as placed
        Vec3 euler{};
        float spot_fov = 0;
        Ref<Camera> camera;  // whose field of view was set, if the spot sets one
    };
    bool placement_unchanged() const;
    void remember_placement(Camera* camera);
    // winning_spot(), kept while no spot is enabled or disabled anywhere.
    CameraSpot* current_winner();

    Ref<CameraSpot> spot_;
    bool blending_ = false;
    double elapsed_ = 0;
    float duration_ = 0;
    Vec3 from_position_{};
    Quat from_rotation_{};
    float from_fov_ = 0;
    Held held_;
    uint64_t spots_revision_ = ~uint64_t{0};
    CameraSpot* winner_ = nullptr;
};

}  // namespace engine
