#pragma once
// A particle effect: emits particles from its object for `duration` seconds
// (again and again when looping), each living `start_lifetime` seconds, moving
// at `start_speed` in a random direction within a cone and falling with
// gravity. The renderer reads particles().
//
//  - play() starts a new emission cycle (a burst, then the rate); while already
//    emitting it does nothing. stop() ends the emission and lets the particles
//    die out; clear() removes them at once.
//  - is_playing() is true while emitting or while any particle is alive.
//  - play_on_awake plays it whenever it is enabled. Disabling it (or
//    deactivating its object) stops it and clears its particles.
//  - It never holds more than max_particles; emission past that is dropped.
//  - Randomness: each play() draws one seed from world().random(), and the
//    effect's own generator does the rest, so an effect emitting more or
//    fewer particles (a window's uneven frames) never shifts the game's own
//    random numbers; the same seed and frames give the same particles.

#include <cstddef>
#include <vector>

#include "engine/animation/frame_clock.hpp"
#include "engine/component.hpp"
#include "engine/math.hpp"
#include "engine/random.hpp"

namespace engine {

struct Particle {
    Vec3 position;   // in the effect object's local space, or the world's with world_space
    Vec3 velocity;   // units per second, same space
    double age = 0;  // seconds; double so that lifetimes end on their exact frame
    float lifetime = 1;
    float size = 0.1f;
    Color color;  // start colour blended to the end colour over the particle's life

    float normalized_age() const {
        return lifetime > 0 ? static_cast<float>(age / static_cast<double>(lifetime)) : 1.0f;
    }
};

struct ParticleSettings {
    float duration = 5.0f;  // seconds of one emission cycle
    bool loop = true;
    bool play_on_awake = true;
    float rate_over_time = 10.0f;  // particles per second
    int burst_count = 0;           // particles at the start of each cycle
    float start_lifetime = 5.0f;
    float lifetime_variation = 0.0f;  // each lifetime is start_lifetime ± this
    float start_speed = 5.0f;
    float speed_variation = 0.0f;
    float start_size = 1.0f;
    float size_variation = 0.0f;
    Color start_color{1, 1, 1, 1};
    Color end_color{1, 1, 1, 1};
    Vec3 gravity{0, 0, 0};  // acceleration, units per second squared
    Vec3 direction{0, 1, 0};
    float cone_angle = 25.0f;  // degrees around direction; 180 emits every way
    float emit_radius = 0.0f;  // particles start within this sphere around the origin
    bool world_space = false;  // particles stay where they were emitted when the object moves
    size_t max_particles = 1000;
};

class ParticleSystem : public Component {
public:
    ParticleSystem() = default;
    explicit ParticleSystem(ParticleSettings s) : settings(s) {}
    // A copy has the settings, no particles, and is not playing.
    ParticleSystem(const ParticleSystem& other) : Component(other), settings(other.settings) {}

    ParticleSettings settings;

    void play();
    void stop();
    void clear();
    bool is_playing() const { return is_emitting() || !particles_.empty(); }
    bool is_emitting() const { return emitting_ || autoplay_pending_; }
    size_t particle_count() const { return particles_.size(); }
    const std::vector<Particle>& particles() const { return particles_; }
    // Seconds into the current emission cycle.
    double cycle_time() const { return cycle_time_; }

    bool wants_animate() const override { return true; }
    bool animate(float dt) override;

protected:
    void on_enable() override;
    void on_disable() override;

private:
    void settle();
    void begin(double now);
    void emit(int count);
    void simulate(double step);

    std::vector<Particle> particles_;
    bool emitting_ = false;
    double cycle_time_ = 0;
    double emit_credit_ = 0;
    FrameClock clock_;
    Random random_;
    bool autoplay_pending_ = false;
    double autoplay_time_ = 0;
};

}  // namespace engine
