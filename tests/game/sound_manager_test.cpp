/*
 * Checks which sound or vibration each Sound_Manager operation triggers, when the stored switches
 * silence it, and how the manager and the haptics object behave when objects are destroyed or
 * scenes reloaded. Two tables of member pointers pair operations with the source or haptic kind
 * they must reach, and loops run the same checks over the rows. Plays are read from the world's
 * journal and the mixer, vibrations from the fixture's recorder. Time moves only by stepping the
 * world at 60 frames a second, so frame counts stand for exact delays.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/audio_source.hpp"
#include "engine/audio/mixer.hpp"
#include "engine/event_journal.hpp"
#include "engine/prefs/prefs_store.hpp"
#include "engine/services/haptics.hpp"
#include "engine/world.hpp"
#include "game/audio/haptic_feedback_manager.hpp"
#include "game/audio/sound_manager.hpp"
#include "game/fixture/haptics_world.hpp"
#include "game/fixture/scene_reading.hpp"

using engine::HapticKind;

namespace {

using SoundOp = void (Sound_Manager::*)();
using SourceField = Sound_Manager::Source Sound_Manager::*;

struct SoundCase {
    const char* op_name;
    SoundOp op;
    SourceField field;
};

// The rows serve both to bind the sources and to check them, so an operation missing here gets no
// source from build_sound_scene() and no coverage from the loops. If an operation played another
// row's source, the journal would show that row's name.
const SoundCase kSoundCases[] = {
    {"BT_CLICK_Sound", &Sound_Manager::BT_CLICK_Sound, &Sound_Manager::BTN_click},
    {"BT_CollectClue", &Sound_Manager::BT_CollectClue, &Sound_Manager::Collect_Clue},
    {"BT_Lying_Sound", &Sound_Manager::BT_Lying_Sound, &Sound_Manager::lying_Sound},
    {"BT_Not_Lying_Sound", &Sound_Manager::BT_Not_Lying_Sound, &Sound_Manager::not_Lying_Sound},
    {"BT_CharacterHit_Sound", &Sound_Manager::BT_CharacterHit_Sound, &Sound_Manager::character_Hit_Sound},
    {"BT_Hit_Sound", &Sound_Manager::BT_Hit_Sound, &Sound_Manager::hit_Sound},
    {"BT_Electric_CurrentSound", &Sound_Manager::BT_Electric_CurrentSound,
     &Sound_Manager::electric_Current_Sound},
    {"BT_Jail_Bar_Shutdown", &Sound_Manager::BT_Jail_Bar_Shutdown, &Sound_Manager::jail_Bar_Shutdown},
    {"BT_CongratulationSound", &Sound_Manager::BT_CongratulationSound, &Sound_Manager::congratulation_Sound},
    {"LEVEL_Win_Sound", &Sound_Manager::LEVEL_Win_Sound, &Sound_Manager::lvl_Win_Sound},
    {"LEVEL_Fail_Sound", &Sound_Manager::LEVEL_Fail_Sound, &Sound_Manager::lvl_Fail_Sound},
    {"BT_Money_Sound", &Sound_Manager::BT_Money_Sound, &Sound_Manager::Money_Sound},
};

// Half a second of quiet tone, named after the field it is bound to.
std::shared_ptr<const engine::AudioClip> test_clip(const std::string& name) {
    // At 60 steps a second this clip lasts 30 steps, which the restart test counts on.
    return engine::AudioClip::make(name, std::vector<float>(engine::AudioClip::kDefaultSampleRate / 2, 0.1f));
}

// The manager's object with one child source per field (named as the field), and the haptics object.
struct SoundScene {
    // Plain pointers don't notice when their object is removed; tests that look at an object after
    // its removal hold an engine::Ref instead.
    engine::GameObject* holder = nullptr;
    Sound_Manager* manager = nullptr;
    HapticFeedbackManager* haptics = nullptr;
};

// Stores no preferences, so a test must set "Sound_Volume" or "VIBRATION" to 1.0 itself before it
// can expect a sound or a vibration.
SoundScene build_sound_scene(engine::World& world, bool bind_sources = true) {
    SoundScene scene;
    scene.holder = world.create("Sound_Manager");
    scene.manager = scene.holder->add<Sound_Manager>();
    if (bind_sources) {
        for (const SoundCase& c : kSoundCases) {
            // The clip is named after the operation so a play names who asked for it.
            engine::GameObject* child = world.create(c.op_name, scene.holder);
            // The member pointer selects the field, so one loop can fill all twelve sources.
            scene.manager->*c.field = child->add<engine::AudioSource>(test_clip(c.op_name));
        }
    }
    // This object is not a child of the manager's holder, so it doesn't outlive a scene load along
    // with the manager.
    scene.haptics = world.create("HapticFeedbackManager")->add<HapticFeedbackManager>();
    return scene;
}

using fixture::sounds;

using SoundManagerTest = fixture::HapticsWorldTest;

// --- sounds ----------------------------------------------------------------

TEST_F(SoundManagerTest, SoundPlaysOnlyWhenTheSwitchIsExactlyOne) {
    struct Case {
        const char* label;
        // An empty optional means the key is absent, which is a different case from a stored 0.
        std::optional<float> stored;
        bool plays;
    };
    // The values rule out looser comparisons: 0.6 would pass a non-zero test, the largest float
    // below 1 a test with tolerance, and 2.0 an "at least 1" test.
    const Case cases[] = {
        {"absent", std::nullopt, false},
        {"off", 0.0f, false},
        {"0.6", 0.6f, false},
        {"just below 1", std::nextafter(1.0f, 0.0f), false},
        {"above 1", 2.0f, false},
        {"on", 1.0f, true},
    };
    SoundScene scene = build_sound_scene(world);
    for (const Case& c : cases) {
        // Deleting first keeps the previous row's value from leaking into the absent case.
        world.prefs().delete_key("Sound_Volume");
        if (c.stored) world.prefs().set_float("Sound_Volume", *c.stored);
        world.journal().take();
        scene.manager->BT_CLICK_Sound();
        EXPECT_EQ(sounds(world).size(), c.plays ? 1u : 0u) << c.label;
        EXPECT_EQ(scene.manager->BTN_click->is_playing(), c.plays) << c.label;
        // Stopping here keeps a row added after "on" from starting with the source still playing.
        scene.manager->BTN_click->stop();
    }
}

TEST_F(SoundManagerTest, EveryOperationPlaysItsOwnSourceAndNoOther) {
    SoundScene scene = build_sound_scene(world);
    world.prefs().set_float("Sound_Volume", 1.0f);
    world.journal().take();
    for (const SoundCase& c : kSoundCases) {
        (scene.manager->*c.op)();
        // Reading the sounds also empties the journal, so each pass sees only its own play.
        EXPECT_EQ(sounds(world), std::vector<std::string>{c.op_name});
        EXPECT_TRUE((scene.manager->*c.field)->is_playing()) << c.op_name;
        (scene.manager->*c.field)->stop();
        // The operation's own source has just been stopped, so a voice still active would belong
        // to a different one.
        EXPECT_EQ(world.mixer().active_voices(), 0u) << c.op_name << " started something else too";
    }
}

TEST_F(SoundManagerTest, DifferentEffectsOverlap) {
    SoundScene scene = build_sound_scene(world);
    world.prefs().set_float("Sound_Volume", 1.0f);
    scene.manager->BT_Hit_Sound();
    scene.manager->BT_CharacterHit_Sound();
    // Two sources give two voices; the next test shows that one source played twice gives only
    // one.
    EXPECT_EQ(world.mixer().active_voices(), 2u);
}

TEST_F(SoundManagerTest, ASecondClickRestartsTheFirstInsteadOfLayering) {
    SoundScene scene = build_sound_scene(world);
    world.prefs().set_float("Sound_Volume", 1.0f);
    scene.manager->BT_CLICK_Sound();
    // The first play would end at frame 30. Restarted at frame 20, the clip still plays at frame
    // 49 and ends at frame 50.
    world.step_frames(20);
    scene.manager->BT_CLICK_Sound();
    EXPECT_EQ(world.mixer().active_voices(), 1u);
    // Restarted 20 frames in: the half-second clip runs a full 30 frames from there.
    world.step_frames(29);
    EXPECT_TRUE(scene.manager->BTN_click->is_playing());
    world.step();
    EXPECT_FALSE(scene.manager->BTN_click->is_playing());
    // The journal records both requests even though they shared one voice.
    EXPECT_EQ(sounds(world).size(), 2u);
}

TEST_F(SoundManagerTest, UnboundOrDestroyedSourcesAreSilentAndHarmless) {
    SoundScene unbound = build_sound_scene(world, /*bind_sources=*/false);
    // With the switch on, the silence below can only come from the missing sources.
    world.prefs().set_float("Sound_Volume", 1.0f);
    for (const SoundCase& c : kSoundCases) (unbound.manager->*c.op)();
    EXPECT_TRUE(sounds(world).empty());

    // A bound source whose object has gone reads as unbound.
    engine::GameObject* child = world.create("click", unbound.holder);
    unbound.manager->BTN_click = child->add<engine::AudioSource>(test_clip("click"));
    world.destroy(child);
    // Removal happens at the end of a frame, so the step is needed before the source counts as
    // gone.
    world.step();
    unbound.manager->BT_CLICK_Sound();
    EXPECT_TRUE(sounds(world).empty());
    EXPECT_EQ(world.mixer().active_voices(), 0u);
}

TEST_F(SoundManagerTest, SwitchIsReadAtEveryCall) {
    SoundScene scene = build_sound_scene(world);
    world.prefs().set_float("Sound_Volume", 1.0f);
    scene.manager->BT_Money_Sound();
    world.prefs().set_float("Sound_Volume", 0.0f);
    scene.manager->BT_Money_Sound();
    world.prefs().set_float("Sound_Volume", 1.0f);
    scene.manager->BT_Money_Sound();
    // On, off, on: the first and third calls play, and the second is refused. A switch value
    // cached at the first call would give 3.
    EXPECT_EQ(sounds(world).size(), 2u);
}

// --- vibrations ---------------------------------------------------------------

using VibrationOp = void (Sound_Manager::*)();

struct VibrationCase {
    const char* op_name;
    VibrationOp op;
    HapticKind kind;
    bool throttled;
};

// The throttled flag marks the kinds that the 0.3 s window applies to. Each of the two has its own
// time stamp in the haptics object; the other three pass however close together they come.
const VibrationCase kVibrationCases[] = {
    {"Vibrate_Call", &Sound_Manager::Vibrate_Call, HapticKind::Default, true},
    {"Vibrate_Good", &Sound_Manager::Vibrate_Good, HapticKind::Success, false},
    {"Vibrate_Wrong", &Sound_Manager::Vibrate_Wrong, HapticKind::Failure, true},
    {"Vibrate_Lying", &Sound_Manager::Vibrate_Lying, HapticKind::Warning, false},
    {"Vibrate_Hitting", &Sound_Manager::Vibrate_Hitting, HapticKind::HeavyImpact, false},
};

TEST_F(SoundManagerTest, EachVibrationRequestsItsKindOnlyWhenTheSwitchIsExactlyOne) {
    SoundScene scene = build_sound_scene(world);
    world.step_frames(60);  // past the first 0.3 s of the run
    // The last value is the smallest float above 1, so even the slightest excess must silence the
    // vibration.
    const std::optional<float> silent[] = {std::nullopt, 0.0f, 0.6f, std::nextafter(1.0f, 2.0f)};
    for (const VibrationCase& c : kVibrationCases) {
        for (const auto& stored : silent) {
            world.prefs().delete_key("VIBRATION");
            if (stored) world.prefs().set_float("VIBRATION", *stored);
            (scene.manager->*c.op)();
            // A printed -1 stands for the absent key.
            EXPECT_TRUE(haptics.performed().empty()) << c.op_name << " with " << stored.value_or(-1.0f);
        }
        world.prefs().set_float("VIBRATION", 1.0f);
        (scene.manager->*c.op)();
        EXPECT_EQ(haptics.performed(), std::vector<HapticKind>{c.kind}) << c.op_name;
        // Assigning a fresh recorder empties the list, so the next row is compared with its own
        // vibration alone.
        haptics = engine::RecordingHaptics();
        world.step_frames(30);  // clear of every window before the next case
    }
}

TEST_F(SoundManagerTest, WithoutAHapticsObjectNothingVibrates) {
    SoundScene scene = build_sound_scene(world);
    world.prefs().set_float("VIBRATION", 1.0f);
    world.destroy(&scene.haptics->object());
    // The steps carry out the removal and also pass the first 0.3 s, so the throttle can't be what
    // silences the calls.
    world.step_frames(60);
    // If an instance were still registered, the rest would not test its absence, so the test stops
    // here.
    ASSERT_FALSE(HapticFeedbackManager::Instance);
    for (const VibrationCase& c : kVibrationCases) (scene.manager->*c.op)();
    EXPECT_TRUE(haptics.performed().empty());
}

TEST_F(SoundManagerTest, ThrottledKindsDropARepeatWithinThreeTenthsOfASecond) {
    SoundScene scene = build_sound_scene(world);
    world.prefs().set_float("VIBRATION", 1.0f);
    for (const VibrationCase& c : kVibrationCases) {
        haptics = engine::RecordingHaptics();
        world.step_frames(60);
        const double first = world.time();
        (scene.manager->*c.op)();
        world.step_frames(12);  // 0.2 s later
        (scene.manager->*c.op)();
        world.step_frames(9);  // 0.35 s after the first
        (scene.manager->*c.op)();
        // Requests come at 0, 0.2 and 0.35 s. A throttled kind drops the second and accepts the
        // third, because 0.35 s is counted from the first; counted from the dropped one it would
        // be 0.15 s and fail. That gives 2, against 3 without a throttle.
        const size_t expected = c.throttled ? 2 : 3;
        EXPECT_EQ(haptics.performed(), std::vector<HapticKind>(expected, c.kind)) << c.op_name;
        if (c.kind == HapticKind::Default) {
            // The third request was performed, so the stamp has moved to its time.
            EXPECT_FLOAT_EQ(scene.haptics->VibrateTime, static_cast<float>(first + 0.35));
        }
        if (c.kind == HapticKind::Failure) {
            EXPECT_FLOAT_EQ(scene.haptics->VibrateTime_2, static_cast<float>(first + 0.35));
        }
    }
}

TEST_F(SoundManagerTest, ADroppedRequestDoesNotMoveTheStamp) {
    SoundScene scene = build_sound_scene(world);
    world.step_frames(60);
    HapticFeedbackManager& h = *scene.haptics;
    // Called directly, the haptics object performs with no "VIBRATION" value stored: the switch is
    // checked in Sound_Manager, the time window here.
    h.PlainVibration();
    h.FailureFeedback();
    const float stamp = static_cast<float>(world.time());
    // Fifteen frames are 0.25 s, still inside both windows.
    world.step_frames(15);
    h.PlainVibration();
    h.FailureFeedback();
    EXPECT_FLOAT_EQ(h.VibrateTime, stamp);
    EXPECT_FLOAT_EQ(h.VibrateTime_2, stamp);
    // One plain and one failure vibration; both repeats were dropped.
    EXPECT_EQ(haptics.performed().size(), 2u);
}

TEST_F(SoundManagerTest, APlainVibrationInTheFirstThreeTenthsOfTheRunIsDropped) {
    // The stamp starts at 0, as if one had been performed at the start of the run.
    SoundScene scene = build_sound_scene(world);
    world.prefs().set_float("VIBRATION", 1.0f);
    EXPECT_FLOAT_EQ(scene.haptics->VibrateTime, 0.0f);
    scene.manager->Vibrate_Call();  // t = 0
    world.step_frames(17);          // t = 0.283
    scene.manager->Vibrate_Call();
    // Both requests were dropped and left the stamp at 0, so the next is measured from 0 and not
    // from 0.283.
    EXPECT_TRUE(haptics.performed().empty());
    world.step_frames(2);  // t = 0.317
    scene.manager->Vibrate_Call();
    EXPECT_EQ(haptics.performed(), std::vector<HapticKind>{HapticKind::Default});
}

TEST_F(SoundManagerTest, PlainAndFailureWindowsAreIndependent) {
    SoundScene scene = build_sound_scene(world);
    world.prefs().set_float("VIBRATION", 1.0f);
    world.step_frames(60);
    // The requests fall at 0, 0.1, 0.6 and 0.7 s. With one shared stamp, the failure at 0.1 and
    // the plain one at 0.7 would each come 0.1 s after the other kind and be dropped.
    scene.manager->Vibrate_Call();
    world.step_frames(6);
    scene.manager->Vibrate_Wrong();
    world.step_frames(30);
    scene.manager->Vibrate_Wrong();
    world.step_frames(6);
    scene.manager->Vibrate_Call();
    EXPECT_EQ(haptics.performed(), (std::vector<HapticKind>{HapticKind::Default, HapticKind::Failure,
                                                            HapticKind::Failure, HapticKind::Default}));
}

TEST_F(SoundManagerTest, HapticsObjectPreparesOnCreationAndReleasesWhenDeactivated) {
    SoundScene scene = build_sound_scene(world);
    // Registration happens as the component is added; no step is needed first.
    EXPECT_EQ(HapticFeedbackManager::Instance.get(), scene.haptics);
    EXPECT_EQ(haptics.prepare_calls(), 1);
    EXPECT_TRUE(haptics.prepared());

    // A second one does not take over, but readies the device all the same.
    auto* second = world.create("HapticFeedbackManager (2)")->add<HapticFeedbackManager>();
    EXPECT_EQ(HapticFeedbackManager::Instance.get(), scene.haptics);
    EXPECT_EQ(haptics.prepare_calls(), 2);

    scene.haptics->object().set_active(false);
    // Deactivating releases the device within the call, again without a step.
    EXPECT_EQ(haptics.release_calls(), 1);
    EXPECT_FALSE(haptics.prepared());

    // Once the registered one is gone, the next one created registers.
    world.destroy(&scene.haptics->object());
    world.destroy(&second->object());
    // The step completes both removals, so the third finds no registered instance.
    world.step();
    auto* third = world.create("HapticFeedbackManager (3)")->add<HapticFeedbackManager>();
    EXPECT_EQ(HapticFeedbackManager::Instance.get(), third);
}

// --- registration across scene loads ------------------------------------------------

TEST_F(SoundManagerTest, TheFirstManagerSurvivesReloadsAndEachReloadedCopyIsDestroyed) {
    // The index is the load number: entry 0 belongs to the first load, entry 1 to the first
    // reload. These references turn false when their object is removed.
    std::vector<engine::Ref<engine::GameObject>> holders;
    std::vector<engine::Ref<engine::AudioSource>> clicks;
    // The callback runs at every load of this scene and captures the vectors above by reference,
    // so it must not run after they go out of scope.
    world.register_scene("ZodurEzudovidOder", [&](engine::World& w) {
        SoundScene scene = build_sound_scene(w);
        holders.emplace_back(scene.holder);
        clicks.push_back(scene.manager->BTN_click);
        w.create("Level");
    });
    world.prefs().set_float("Sound_Volume", 1.0f);
    world.prefs().set_float("VIBRATION", 1.0f);

    // This loads at once, while load_scene() below waits for the end of the frame.
    ASSERT_TRUE(world.load_scene_now("ZodurEzudovidOder"));
    world.step();
    Sound_Manager* first = Sound_Manager::instance.get();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(&first->object(), holders[0].get());

    for (int reload = 1; reload <= 2; ++reload) {
        world.load_scene("ZodurEzudovidOder");
        world.step();  // the load, at the end of this frame
        world.step();  // the copy's removal, at the end of the next
        // Checked with an assert because the lines below index by the reload number.
        ASSERT_EQ(holders.size(), static_cast<size_t>(reload + 1));
        EXPECT_EQ(Sound_Manager::instance.get(), first) << "reload " << reload;
        EXPECT_TRUE(holders[0]) << "the first manager's object survives";
        EXPECT_TRUE(clicks[0]) << "and its sources with it";
        EXPECT_FALSE(holders[static_cast<size_t>(reload)]) << "the reloaded scene's manager object is gone";
        EXPECT_FALSE(clicks[static_cast<size_t>(reload)]) << "with everything on it";
        int managers = 0;
        world.for_each_object([&](engine::GameObject& o) { managers += o.get<Sound_Manager>() != nullptr; });
        EXPECT_EQ(managers, 1);
    }

    // The survivor still plays, and vibrates through the reloaded scene's haptics object.
    sounds(world);
    first->BT_CLICK_Sound();
    EXPECT_EQ(sounds(world), std::vector<std::string>{"BT_CLICK_Sound"});
    EXPECT_TRUE(clicks[0]->is_playing());
    // This kind has no time window. Only five steps, about 0.083 s, have run, so a plain vibration
    // would still be dropped as too early.
    first->Vibrate_Lying();
    EXPECT_EQ(haptics.performed(), std::vector<HapticKind>{HapticKind::Warning});
}

TEST_F(SoundManagerTest, AManagerBelowAParentIsLiftedToTheRootToSurvive) {
    engine::GameObject* managers = world.create("Managers");
    engine::GameObject* holder = world.create("Sound_Manager", managers);
    holder->add<Sound_Manager>();
    // The lift happens while the component is being added, before any step.
    EXPECT_EQ(holder->parent(), nullptr);
    world.register_scene("Empty", [](engine::World&) {});
    world.load_scene("Empty");
    // The load is still pending until the step, so both objects exist and can be tracked from
    // here.
    engine::Ref<engine::GameObject> kept(holder);
    engine::Ref<engine::GameObject> parent(managers);
    world.step();
    EXPECT_TRUE(kept);
    // The former parent goes with the old scene, which would have taken the manager along had it
    // stayed a child.
    EXPECT_FALSE(parent);
    EXPECT_TRUE(Sound_Manager::instance);
}

}  // namespace
