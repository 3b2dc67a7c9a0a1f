// One frame of a busy scene: 1,000 objects with a per-frame component and
// 1,000 routines waiting on different times.

#include <benchmark/benchmark.h>

#include "engine/world.hpp"

namespace {

struct Spinner : engine::Component {
    void update() override { object().transform().euler.y += 90.0f * delta_time(); }
};

struct Sleeper : engine::Component {
    int wakes = 0;
    engine::Routine Sleep(double seconds) {
        for (;;) {
            co_await engine::Wait(seconds);
            ++wakes;
        }
    }
};

void build(engine::World& world, int objects, int routines, double first_wait, double spread) {
    for (int i = 0; i < objects; ++i) world.create("spinner" + std::to_string(i))->add<Spinner>();
    auto* host = world.create("sleepers")->add<Sleeper>();
    for (int i = 0; i < routines; ++i) host->start_routine(host->Sleep(first_wait + spread * i / routines));
    world.step();
}

// Routines wait 1..2 s, so most frames resume a few of them.
void BM_FrameWithDueRoutines(benchmark::State& state) {
    engine::World world;
    build(world, 1000, 1000, 1.0, 1.0);
    for (auto _ : state) world.step();
}
BENCHMARK(BM_FrameWithDueRoutines)->Unit(benchmark::kMicrosecond);

// Routines wait far in the future: the cost of waiting must not grow with their number.
void BM_FrameNothingDue(benchmark::State& state) {
    engine::World world;
    build(world, 0, static_cast<int>(state.range(0)), 1e9, 1.0);
    for (auto _ : state) world.step();
}
BENCHMARK(BM_FrameNothingDue)->Arg(10)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

}  // namespace
