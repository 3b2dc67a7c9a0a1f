// Vibration on a desktop: the screen shake per kind, the rumble on a (virtual) game
// controller, and the game's vibration switch reaching neither when it is off.

#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "engine/prefs/prefs_store.hpp"
#include "engine/services/haptics.hpp"
#include "engine/world.hpp"
#include "game/audio/haptic_feedback_manager.hpp"
#include "game/audio/sound_manager.hpp"
#include "platform/desktop/haptics/desktop_haptics.hpp"

namespace {

using engine::HapticKind;
using platform::DesktopHaptics;

// One frame at 60 Hz. The fade test steps by a quarter of it, about 4.2 ms, so that even a 0.1 s
// shake is sampled some 24 times.
constexpr double kFrame = 1.0 / 60.0;

const HapticKind kKinds[] = {HapticKind::Default, HapticKind::Success, HapticKind::Warning,
                             HapticKind::Failure, HapticKind::HeavyImpact};

// Length of the shake vector, so a shake along one axis alone still counts. It is exactly zero
// only when both axes are.
float offset(const DesktopHaptics& h) {
    return std::hypot(h.shake_x(), h.shake_y());
}

class Shake : public ::testing::TestWithParam<HapticKind> {};

// Each kind shakes for a short while, never further than its pattern allows, fading out so
// that its last moments are far smaller than its first, and then stops at exactly zero.
TEST_P(Shake, JoltsThenFadesToRestWithinItsTime) {
    const DesktopHaptics::Pattern p = DesktopHaptics::pattern(GetParam());
    EXPECT_GE(p.shake_seconds, 0.1);
    EXPECT_LE(p.shake_seconds, 0.3);
    DesktopHaptics h;
    h.perform(GetParam());
    EXPECT_TRUE(h.shaking());
    // Read before any update, so the offset has to be set by perform itself.
    EXPECT_GT(offset(h), 0.5f * p.shake_pixels) << "a jolt at once, not after a frame";

    // Largest offsets seen in the first and last thirds of the shake. For a 0.3 s pattern, early
    // covers t below 0.1 and late covers t above 0.2; the middle third is only checked against the
    // limit. Peaks are compared because a single sample could fall where the shake swings through
    // zero.
    float early = 0, late = 0;
    double t = 0;
    while (h.shaking()) {
        // Ends the loop if the shake never stops. One second is well past the 0.3 s allowed above.
        ASSERT_LT(t, 1.0) << "never stops";
        EXPECT_LE(std::abs(h.shake_x()), p.shake_pixels + 1e-4f);
        EXPECT_LE(std::abs(h.shake_y()), p.shake_pixels + 1e-4f);
        if (t < p.shake_seconds / 3) early = std::max(early, offset(h));
        if (t > p.shake_seconds * 2 / 3) late = std::max(late, offset(h));
        h.update(kFrame / 4);
        t += kFrame / 4;
    }
    // The end is noticed only at a step, so t may be off by one step; the 1e-9 absorbs the
    // rounding of the summed steps.
    EXPECT_NEAR(t, p.shake_seconds, kFrame / 4 + 1e-9);
    EXPECT_LT(late, early * 0.25f);
    EXPECT_EQ(h.shake_x(), 0.0f);
    EXPECT_EQ(h.shake_y(), 0.0f);
}

INSTANTIATE_TEST_SUITE_P(EveryKind, Shake, ::testing::ValuesIn(kKinds),
                         [](const auto& info) { return std::string(engine::haptic_kind_name(info.param)); });

// The offset depends on the time since the vibration, not on how the frames fell.
TEST(ShakeTiming, SameTimeSameOffsetWhateverTheFrames) {
    DesktopHaptics fine, coarse;
    fine.perform(HapticKind::HeavyImpact);
    coarse.perform(HapticKind::HeavyImpact);
    // Both reach 0.06 s, one in six steps of 0.01 and the other in 0.02 + 0.04, so an offset that
    // depended on the number of updates would differ.
    for (int i = 0; i < 6; ++i) fine.update(0.01);
    coarse.update(0.02);
    coarse.update(0.04);
    EXPECT_NEAR(fine.shake_x(), coarse.shake_x(), 1e-4f);
    EXPECT_NEAR(fine.shake_y(), coarse.shake_y(), 1e-4f);
    // Two shakes that had already ended would also agree, at zero; this rules that out.
    EXPECT_GT(offset(fine), 0.0f);
    coarse.update(-1.0);
    // NaN compares false with everything, so it needs its own case beside the negative step. The
    // fine shake gets neither and serves as the reference.
    coarse.update(std::nan(""));
    EXPECT_NEAR(fine.shake_x(), coarse.shake_x(), 1e-4f) << "a bad step changes nothing";
}

TEST(ShakeTiming, ANewVibrationStartsAFreshShakeAndReleaseEndsIt) {
    DesktopHaptics h;
    h.perform(HapticKind::HeavyImpact);
    h.update(0.2);
    const float fading = offset(h);
    h.perform(HapticKind::HeavyImpact);
    EXPECT_GT(offset(h), fading);
    // The new shake starts at exactly the full pattern size. Were it added to what was left of the
    // old one, the offset would be larger.
    EXPECT_NEAR(offset(h), DesktopHaptics::pattern(HapticKind::HeavyImpact).shake_pixels, 1e-4f);
    h.release();
    EXPECT_FALSE(h.shaking());
    EXPECT_EQ(offset(h), 0.0f);
}

TEST(ShakeTiming, StrongerKindsShakeHarderAndLonger) {
    const auto heavy = DesktopHaptics::pattern(HapticKind::HeavyImpact);
    for (HapticKind kind : kKinds) {
        // The comparisons are strict, so the kind being compared against has to be left out.
        if (kind == HapticKind::HeavyImpact) continue;
        const auto p = DesktopHaptics::pattern(kind);
        EXPECT_LT(p.shake_pixels, heavy.shake_pixels) << engine::haptic_kind_name(kind);
        EXPECT_LT(p.low_rumble, heavy.low_rumble) << engine::haptic_kind_name(kind);
    }
    const auto success = DesktopHaptics::pattern(HapticKind::Success);
    for (HapticKind kind : kKinds) {
        if (kind == HapticKind::Success) continue;
        EXPECT_GT(DesktopHaptics::pattern(kind).rumble_ms, success.rumble_ms)
            << engine::haptic_kind_name(kind);
    }
}

// --- rumble, on a virtual controller SDL makes for the test ---

struct Rumble {
    int calls = 0;
    Uint16 low = 0, high = 0;
};

// SDL calls this in place of real motors, passing back the descriptor's userdata. Returning 0
// reports success.
int SDLCALL record_rumble(void* user, Uint16 low, Uint16 high) {
    auto* r = static_cast<Rumble*>(user);
    ++r->calls;
    r->low = low;
    r->high = high;
    return 0;
}

// Starts with SDL's controller support running but no pad attached, so a test chooses when one
// appears by calling attach().
class VirtualController : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError(); }
    void TearDown() override {
        // Detached while the subsystem is still up and the rumble record still exists, since SDL
        // holds a pointer to that record. An index of -1 means the test never attached a pad.
        if (index_ >= 0) SDL_JoystickDetachVirtual(index_);
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }
    void attach() {
        // Zeroed so that the callbacks not set below are null.
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = 6;
        desc.nbuttons = 15;
        desc.name = "test pad";
        desc.userdata = &rumble;
        desc.Rumble = record_rumble;
        index_ = SDL_JoystickAttachVirtualEx(&desc);
        ASSERT_GE(index_, 0) << SDL_GetError();
        ASSERT_TRUE(SDL_IsGameController(index_));
    }

    Rumble rumble;

private:
    int index_ = -1;
};

TEST_F(VirtualController, EachKindRumblesWithItsPattern) {
    attach();
    DesktopHaptics h;
    h.prepare();
    ASSERT_TRUE(h.controller_open()) << h.controller_error();
    int calls = 0;
    for (HapticKind kind : kKinds) {
        h.perform(kind);
        const auto p = DesktopHaptics::pattern(kind);
        // Counts on by one per kind, so each perform must reach the motors exactly once.
        EXPECT_EQ(rumble.calls, ++calls) << engine::haptic_kind_name(kind);
        EXPECT_EQ(rumble.low, p.low_rumble) << engine::haptic_kind_name(kind);
        EXPECT_EQ(rumble.high, p.high_rumble) << engine::haptic_kind_name(kind);
    }
    h.release();
    EXPECT_FALSE(h.controller_open());
    // HeavyImpact came last and its low rumble is above every other kind's, hence not zero, so
    // this zero must have come from release.
    EXPECT_EQ(rumble.low, 0) << "release stops the motors";
    EXPECT_EQ(rumble.high, 0);
}

TEST_F(VirtualController, AControllerPluggedInLaterIsFoundAtTheNextVibration) {
    DesktopHaptics h;
    h.prepare();
    EXPECT_FALSE(h.controller_open());
    h.perform(HapticKind::Default);
    EXPECT_TRUE(h.shaking()) << "no controller: the shake alone";
    attach();
    h.perform(HapticKind::Warning);
    EXPECT_TRUE(h.controller_open());
    // One call, from the Warning: the earlier vibration is not saved up and replayed on the new
    // pad.
    EXPECT_EQ(rumble.calls, 1);
    EXPECT_EQ(rumble.low, DesktopHaptics::pattern(HapticKind::Warning).low_rumble);
}

// Here perform has to find and open the controller itself.
TEST_F(VirtualController, PerformWithoutPrepareStillRumbles) {
    attach();
    DesktopHaptics h;
    h.perform(HapticKind::HeavyImpact);
    EXPECT_EQ(rumble.calls, 1);
    EXPECT_EQ(rumble.low, DesktopHaptics::pattern(HapticKind::HeavyImpact).low_rumble);
}

// --- through the game: the vibration switch decides ---

struct SwitchCase {
    const char* name;
    // When false the preference is never written and the vibration value below is ignored.
    bool has_key;
    float vibration;
    bool felt;
};

void PrintTo(const SwitchCase& c, std::ostream* os) {
    *os << c.name;
}

class VibrationSwitch : public ::testing::TestWithParam<SwitchCase> {};

TEST_P(VibrationSwitch, ShakesOnlyWhenTheSwitchIsExactlyOn) {
    const SwitchCase& c = GetParam();
    // Declared before the world, which reaches it through a plain pointer, so it is destroyed
    // after the world.
    DesktopHaptics haptics;
    engine::Services services;
    services.haptics = &haptics;
    engine::World world(services);
    if (c.has_key) world.prefs().set_float("VIBRATION", c.vibration);
    auto* sound = world.create("Sound_Manager")->add<Sound_Manager>();
    world.create("HapticFeedbackManager")->add<HapticFeedbackManager>();
    world.step_seconds(0.5);  // past the plain vibration's start-up window

    using Trigger = void (Sound_Manager::*)();
    for (Trigger trigger :
         {&Sound_Manager::Vibrate_Hitting, &Sound_Manager::Vibrate_Lying, &Sound_Manager::Vibrate_Call,
          &Sound_Manager::Vibrate_Good, &Sound_Manager::Vibrate_Wrong}) {
        // Clears the previous trigger's shake. Without it, a trigger that did nothing would still
        // pass in the "On" case.
        haptics.release();
        (sound->*trigger)();
        EXPECT_EQ(haptics.shaking(), c.felt);
        EXPECT_EQ(offset(haptics) > 0.0f, c.felt);
    }
    // These are static and would outlast this test's world, so they are cleared before the next
    // case builds its own.
    Sound_Manager::instance.reset();
    HapticFeedbackManager::Instance.reset();
}

// "Half" rules out a check for merely non-zero, and "NeverSet" shows that a missing preference
// counts as off.
INSTANTIATE_TEST_SUITE_P(Values, VibrationSwitch,
                         ::testing::Values(SwitchCase{"On", true, 1.0f, true},
                                           SwitchCase{"Off", true, 0.0f, false},
                                           SwitchCase{"NeverSet", false, 0.0f, false},
                                           SwitchCase{"Half", true, 0.5f, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
