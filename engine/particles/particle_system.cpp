/*
 * Spawns, moves and expires particles as time passes. Enabling only notes a pending start; play(),
 * stop(), clear() and animate() settle it first, running begin() as of the moment of enabling.
 * begin() reseeds the generator, restarts the cycle and fires the burst. animate() then moves and
 * expires the living particles before it emits the new ones, which therefore first move on the
 * next step.
 */
#include "engine/particles/particle_system.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/game_object.hpp"
#include "engine/world.hpp"

namespace engine {

namespace {
Color mix(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// A uniformly random direction within `angle_degrees` of `axis`.
Vec3 cone_direction(Random& random, Vec3 axis, float angle_degrees) {
    Vec3 w = axis.normalized();
    if (w == Vec3{}) w = Vec3::up();
    const float angle = std::clamp(angle_degrees, 0.0f, 180.0f) * kDegToRad;
    // Equal steps of the cosine cover equal areas of the sphere; drawing the angle itself evenly
    // would crowd directions around the axis.
    const float cos_theta = random.range(std::cos(angle), 1.0f);
    const float sin_theta = std::sqrt(std::max(0.0f, 1.0f - cos_theta * cos_theta));
    const float phi = random.range(0.0f, 2.0f * std::numbers::pi_v<float>);
    // The helper must not be parallel to w, or the cross product would vanish.
    const Vec3 helper = std::fabs(w.y) < 0.9f ? Vec3::up() : Vec3::right();
    const Vec3 u = cross(helper, w).normalized();
    const Vec3 v = cross(w, u);
    return u * (sin_theta * std::cos(phi)) + v * (sin_theta * std::sin(phi)) + w * cos_theta;
}

// A uniformly random point in the ball of this radius.
Vec3 in_ball(Random& random, float radius) {
    if (radius <= 0) return {};
    const Vec3 dir = cone_direction(random, Vec3::up(), 180.0f);
    // Volume grows with the cube of the radius, hence the cube root: a draw of 0.125 lands at half
    // the radius.
    return dir * (radius * std::cbrt(random.value()));
}

float vary(Random& random, float base, float variation) {
    if (variation <= 0) return base;
    return random.range(base - variation, base + variation);
}
}  // namespace

void ParticleSystem::on_enable() {
    if (!settings.play_on_awake) return;
    autoplay_pending_ = true;
    autoplay_time_ = time();
    resume_animating();
}

void ParticleSystem::on_disable() {
    autoplay_pending_ = false;
    emitting_ = false;
    particles_.clear();
}

void ParticleSystem::settle() {
    if (!autoplay_pending_) return;
    autoplay_pending_ = false;
    begin(autoplay_time_);
}

void ParticleSystem::play() {
    // If this starts the pending run, the test below returns, so the burst fires once.
    settle();
    if (emitting_) return;
    begin(time());
}

void ParticleSystem::stop() {
    settle();
    emitting_ = false;
}

void ParticleSystem::clear() {
    settle();
    particles_.clear();
}

void ParticleSystem::begin(double now) {
    random_.reseed(world().random().next_u64());
    emitting_ = true;
    cycle_time_ = 0;
    emit_credit_ = 0;
    clock_.restart(now);
    emit(settings.burst_count);
    resume_animating();
}

void ParticleSystem::emit(int count) {
    if (count <= 0) return;
    // max_particles may have dropped below the living count, and the unsigned difference would
    // wrap.
    const size_t room =
        settings.max_particles > particles_.size() ? settings.max_particles - particles_.size() : 0;
    const size_t n = std::min(room, static_cast<size_t>(count));
    if (n == 0) return;
    const Mat4 to_world = object().world_matrix();
    const Quat world_turn = object().world_rotation();
    for (size_t i = 0; i < n; ++i) {
        Particle p;
        Vec3 offset = in_ball(random_, settings.emit_radius);
        Vec3 dir = cone_direction(random_, settings.direction, settings.cone_angle);
        const float speed = vary(random_, settings.start_speed, settings.speed_variation);
        p.lifetime = std::max(0.0f, vary(random_, settings.start_lifetime, settings.lifetime_variation));
        p.size = std::max(0.0f, vary(random_, settings.start_size, settings.size_variation));
        // World-space particles take the object's pose once, at birth, and do not follow it
        // afterwards. The direction is only rotated, so the object's scale changes the offset but
        // not the speed.
        if (settings.world_space) {
            offset = to_world.transform_point(offset);
            dir = world_turn.rotate(dir);
        }
        p.position = offset;
        p.velocity = dir * speed;
        p.color = settings.start_color;
        particles_.push_back(p);
    }
}

void ParticleSystem::simulate(double step) {
    const auto dt = static_cast<float>(step);
    if (dt <= 0) return;
    for (Particle& p : particles_) {
        p.age += step;
        p.velocity += settings.gravity * dt;
        p.position += p.velocity * dt;
        p.color = mix(settings.start_color, settings.end_color, std::clamp(p.normalized_age(), 0.0f, 1.0f));
    }
    // Within the tolerance a particle counts as expired, so lifetimes end on their frame.
    std::erase_if(particles_,
                  [](const Particle& p) { return p.age + kEndTolerance >= static_cast<double>(p.lifetime); });
}

bool ParticleSystem::animate(float /*dt*/) {
    settle();
    const double step = clock_.advance(time());
    if (!active_and_enabled() || step <= 0) return is_playing();
    simulate(step);
    double remaining = step;
    const double duration = static_cast<double>(settings.duration);
    // The step is split where a cycle ends, so each new cycle gets its burst. With duration 1,
    // cycle time 0.9 and step 0.3, the parts are 0.1 and 0.2.
    while (emitting_ && remaining > 0) {
        const double part = std::min(remaining, std::max(0.0, duration - cycle_time_));
        emit_credit_ += static_cast<double>(std::max(settings.rate_over_time, 0.0f)) * part;
        // Fractions carry over: a credit of 2.5 emits 2 and keeps 0.5. Particles refused for lack
        // of room are still deducted, so no backlog builds up.
        const int due = static_cast<int>(std::floor(emit_credit_ + kEndTolerance));
        emit(due);
        emit_credit_ = std::max(0.0, emit_credit_ - due);
        cycle_time_ += part;
        remaining -= part;
        if (cycle_time_ + kEndTolerance >= duration) {
            // A zero duration would make every part zero and the loop endless, so it ends emission
            // instead.
            if (settings.loop && duration > 0) {
                cycle_time_ = 0;
                emit(settings.burst_count);
            } else {
                emitting_ = false;
            }
        }
    }
    return is_playing();
}

}  // namespace engine
