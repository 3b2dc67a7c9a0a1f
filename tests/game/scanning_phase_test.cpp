/*
 * Plays the scanning part of a level up to the move into the interrogation room and checks sounds,
 * vibrations, effect copies and panels frame by frame. InvestigationScene builds the hierarchy
 * with the child positions that its accessors use and hands it to the game and UI managers. A tap
 * queues input and runs one frame; 30 frames later the suspect counts as collected, and when the
 * count reaches the level's number the congratulation panel opens, whose button leads on. sounds()
 * and vibrations() return what is new since their last call, so tests empty them before the action
 * they measure.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/audio_clip.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/camera/camera.hpp"
#include "engine/camera/camera_rig.hpp"
#include "engine/event_journal.hpp"
#include "engine/game_object.hpp"
#include "engine/particles/particle_system.hpp"
#include "engine/physics/collider.hpp"
#include "engine/pointer_router.hpp"
#include "engine/prefs/memory_prefs.hpp"
#include "engine/services/debug_log.hpp"
#include "engine/services/haptics.hpp"
#include "engine/tween/tweens.hpp"
#include "engine/ui/ui.hpp"
#include "engine/world.hpp"
#include "game/audio/haptic_feedback_manager.hpp"
#include "game/audio/sound_manager.hpp"
#include "game/core/crime_scenes.hpp"
#include "game/core/environment_manager.hpp"
#include "game/core/zev_game_manager.hpp"
#include "game/core/zev_ui_manager.hpp"
#include "game/fixture/camera_stage.hpp"
#include "game/fixture/interrogation_room.hpp"
#include "game/fixture/scene_reading.hpp"
#include "game/investigation/clue_finder.hpp"
#include "game/investigation/collectible_clue.hpp"
#include "game/investigation/scanner_handler.hpp"

using engine::GameObject;
using engine::HapticKind;
using engine::Vec2;
using engine::Vec3;

namespace {

// One more than the three suspects placed by default, so there is a slot left over that has to
// stay hidden.
constexpr int kSlots = 4;

// Used both to fill the manager's clue lists and to spell the expected textures, e.g. clue_name(1,
// 0) is "clue_1_0".
std::string clue_name(int environment, int slot) {
    return "clue_" + std::to_string(environment) + "_" + std::to_string(slot);
}

// The crime scene, the suspect strip and the congratulation panel, laid out
// as the game expects them (child positions and names), and the interrogation
// room the scanning phase leads to.
struct InvestigationScene : fixture::CameraStage {
    // The services come before the world because it keeps pointers to them; destruction runs in
    // reverse, so they are still there while the world is taken down.
    engine::MemoryPrefs prefs;
    engine::RecordingHaptics haptics;
    engine::DebugLog log;
    engine::World world{engine::Services{.prefs = &prefs, .log = &log, .haptics = &haptics}};

    // Plain pointers into the hierarchy, which the world owns. build() fills them in, and the
    // fixture deletes none of them.
    ZEV_GameManager* game = nullptr;
    ZEV_UIManager* ui = nullptr;
    GameObject* suspectPanel = nullptr;
    GameObject* strip = nullptr;
    GameObject* instructions = nullptr;
    GameObject* congratulationPanel = nullptr;
    GameObject* congratulationLabel = nullptr;
    GameObject* continueButton = nullptr;
    GameObject* suspectConfettiParent = nullptr;
    GameObject* endConfettiParent = nullptr;
    GameObject* clickTemplate = nullptr;
    std::vector<GameObject*> environments;  // the crime scenes, then the interrogation room
    fixture::InterrogationRoom room;
    // Number of the crime scene under test; suspect() and scanner() search in this one.
    int environment = 0;

    // suspectsOfLevels is how many the level asks for, suspects how many figures stand in a crime
    // scene. They may differ: (1, 2) places three and asks for two, and a demand of 0 is met with
    // nothing collected.
    InvestigationScene(int environment_, int suspectsOfLevels, int suspects = 3) : environment(environment_) {
        // The preferences are written before the managers are created, so the values are in place
        // whenever a manager reads them.
        prefs.set_int("EnvironmentObject", environment);
        prefs.set_float("Sound_Volume", 1.0f);
        prefs.set_float("VIBRATION", 1.0f);
        engine::World::BuildBatch batch(world);
        build(suspectsOfLevels, suspects);
    }

    void build(int suspectsOfLevels, int suspects) {
        // Every spot sits where the camera is, so the view never moves in these tests.
        build_camera(world, 1.0f);

        GameObject* canvas = world.create("Canvas");
        canvas->add<engine::Canvas>();
        suspectPanel = panel("suspectPanel", canvas, engine::UiRect::full());
        suspectPanel->set_active(false);
        GameObject* frame = panel(contract::kSuspectInstructions[0], suspectPanel, engine::UiRect::full());
        strip = panel("suspectContent", frame, engine::UiRect::anchored({0.5f, 1}, {0.5f, 1}, {1080, 200}));
        strip->add<engine::Image>();
        for (int i = 0; i < kSlots; ++i) {
            // Slots are 240 wide and 260 apart: slot 3 runs from 800 to 1040 and still fits into
            // the strip's 1080.
            GameObject* slot = panel("Slot_" + std::to_string(i), strip,
                                     engine::UiRect::at(20 + 260 * static_cast<float>(i), 20, 240, 160));
            engine::TweenSettings pop;
            pop.id = "pop";
            pop.property = engine::TweenProperty::LocalScale;
            pop.to = {1.2f, 1.2f, 1.2f};
            pop.duration = 0.3f;
            // Does not run by itself, so a playing "pop" means that a collection started it.
            pop.autoplay = false;
            slot->add<engine::Tween>(pop);
            // The picture becomes child 0 and the collected mark child 1; the tests read both by
            // position.
            panel(contract::kSlotPicture.leaf(), slot, engine::UiRect::full())->add<engine::Image>();
            GameObject* mark = panel(contract::kSlotCollectedMark.leaf(), slot, engine::UiRect::full());
            mark->add<engine::Image>();
            mark->set_active(false);
        }
        // Title and Hint take positions 1 and 2 in the frame, which puts the instructions at 3,
        // with the strip at 0.
        panel("Title", frame, engine::UiRect::full());
        panel("Hint", frame, engine::UiRect::full());
        instructions = panel(contract::kSuspectInstructions[1], frame, engine::UiRect::full());
        // The child index is the number of the crime scene, so the phase can show the one text
        // that belongs to the environment.
        for (int e = 0; e < crime_scenes::kCount; ++e)
            panel("Instruction_" + std::to_string(e), instructions, engine::UiRect::full())
                ->set_active(false);

        congratulationPanel = panel("congratulationPanel", canvas, engine::UiRect::full());
        congratulationPanel->set_active(false);
        // Takes position 0 and so makes the window the second child of the panel.
        panel("Dim", congratulationPanel, engine::UiRect::full())->add<engine::Image>();
        // The label sits at the end of this path of four nested objects. Names are taken from the
        // contract instead of being spelled here, so the fixture follows when one of them changes.
        const contract::ChildPath& title = contract::kCongratulationLabel;
        GameObject* window = panel(title[0], congratulationPanel, engine::UiRect::centered(800, 600));
        GameObject* content = panel(title[1], window, engine::UiRect::full());
        GameObject* heading = panel(title[2], content, engine::UiRect::at(0, 0, 800, 200));
        congratulationLabel = panel(title[3], heading, engine::UiRect::full());
        congratulationLabel->add<engine::Label>();
        continueButton =
            panel(contract::kCongratulationButton.leaf(), content, engine::UiRect::at(250, 400, 300, 120));
        continueButton->add<engine::Image>();
        continueButton->add<engine::Button>();
        suspectConfettiParent = panel("suspectConfettiParent", canvas, engine::UiRect::full());
        // Off the origin, so that confetti placed at its parent and confetti placed at the world's
        // origin can be told apart.
        suspectConfettiParent->transform().position = {5, 5, 0};
        endConfettiParent = panel("endInterrogateConfettiParent", canvas, engine::UiRect::full());

        build_tap_panel(world, canvas);

        GameObject* environmentRoot = world.create("Environments");
        for (int e = 0; e < crime_scenes::kCount; ++e) {
            // Creation order sets the child index: the scanner is 0, the suspects start at 1 and
            // the crate comes last. suspect() depends on this.
            GameObject* scene = world.create("Environment_" + std::to_string(e), environmentRoot);
            GameObject* scanner = world.create("Scanner", scene);
            scanner->set_layer(contract::kScannerLayer);
            // The scanner's upper edge is at y = -2.25 and the suspects' lower edge at -0.5, so no
            // suspect starts out under the scanner.
            scanner->transform().position = {0, -3, 10};
            scanner->add<engine::BoxCollider>(Vec3{1.5f, 1.5f, 1.5f})->is_trigger = true;
            scanner->add<ScannerHandler>();
            scanner->add<ClueFinder>();
            for (int i = 0; i < suspects; ++i) {
                GameObject* s = world.create("Suspect_" + std::to_string(i), scene);
                // Three suspects stand at x = -2, 0 and 2. Their boxes are 1 wide, which leaves
                // gaps of 1 between them.
                s->transform().position = {-2.0f + 2.0f * static_cast<float>(i), 0, 10};
                s->add<engine::BoxCollider>(Vec3{1, 1, 1});
                s->add<SuspectCollectManager>()->suspect_ID = i;
                engine::TweenSettings shrink;
                shrink.id = "collect";
                shrink.property = engine::TweenProperty::LocalScale;
                shrink.to = {0.2f, 0.2f, 0.2f};
                // Shorter than the 0.5 s after which the suspect is hidden, so the shrinking can
                // finish while it is still visible.
                shrink.duration = 0.4f;
                shrink.autoplay = false;
                s->add<engine::Tween>(shrink);
                // Created first, so the marker is child 0 of the suspect, where the tap test looks
                // for it.
                world.create(contract::kClueMarker.leaf(), s);
                GameObject* aura = world.create(ClueFinder::AURA_NAME, s);
                engine::ParticleSettings glow;
                glow.play_on_awake = false;
                aura->add<engine::ParticleSystem>(glow);
                aura->set_active(false);
            }
            GameObject* crate = world.create("Crate", scene);
            // A collider without a SuspectCollectManager, clear of the suspects, for taps that hit
            // something of no interest.
            crate->transform().position = {-3, 3, 10};
            crate->add<engine::BoxCollider>(Vec3{1, 1, 1});
            environments.push_back(scene);
        }
        // Added after the crime scenes, so the room has index crime_scenes::kCount in this list
        // and in the manager's.
        environments.push_back(world.create("InterrogationRoom", environmentRoot));
        room.build(world, environments.back(), canvas);
        auto* environmentManager = world.create("EnvironmentManager")->add<EnvironmentManager>();
        for (GameObject* e : environments) environmentManager->environmentObjects.emplace_back(e);

        clickTemplate = world.create("SuspectClickParticle");
        clickTemplate->add<engine::ParticleSystem>();
        // A turn that the copies must not keep: the tap test expects their rotation to be zero.
        clickTemplate->transform().euler = {0, 45, 0};
        // The template stays hidden, so a copy has to be switched on before it shows; the tap test
        // checks for that.
        clickTemplate->set_active(false);
        GameObject* confetti = world.create("CongratulationParticle");
        confetti->add<engine::ParticleSystem>();
        confetti->set_active(false);

        game = world.create("GameManager")->add<ZEV_GameManager>();
        bind_stage(*game);
        // kCluesOfScene holds pointers to members: entry e selects the manager's list for crime
        // scene e, and the name for slot i goes to position i of that list.
        for (int e = 0; e < crime_scenes::kCount; ++e)
            for (int i = 0; i < kSlots; ++i)
                (game->*ZEV_GameManager::kCluesOfScene[static_cast<size_t>(e)]).push_back(clue_name(e, i));
        // The levels ask for the same number of suspects, so a test does not depend on which of
        // them is current.
        for (int e = 0; e < crime_scenes::kCount; ++e) {
            LevelInfo level;
            level.levelNumber = e + 1;
            level.suspectsOfLevels = suspectsOfLevels;
            game->levelDataRef.levelInfos.push_back(level);
        }
        game->suspectClickParticle = clickTemplate;
        game->congratulationParticle = confetti;
        room.bind(*game);

        ui = world.create("UIManager")->add<ZEV_UIManager>();
        ui->suspectPanel = suspectPanel;
        ui->suspectContent = strip;
        ui->congratulationPanel = congratulationPanel;
        ui->suspectConfettiParent = suspectConfettiParent;
        ui->endInterrogateConfettiParent = endConfettiParent;
        bind_stage(*ui);
        room.bind(*ui);

        auto* sound = world.create("SoundManager")->add<Sound_Manager>();
        auto source = [&](const char* clip) {
            // 480 zero samples make a silent clip. What matters is the name, since the tests
            // compare names.
            return sound->object().add<engine::AudioSource>(
                engine::AudioClip::make(clip, std::vector<float>(480)));
        };
        sound->BTN_click = source("click");
        sound->Collect_Clue = source("collect_clue");
        sound->congratulation_Sound = source("congratulation");
        world.create("HapticFeedbackManager")->add<HapticFeedbackManager>();
    }

    GameObject* panel(const std::string& name, GameObject* parent, const engine::UiRect& layout) {
        return fixture::panel(world, name, parent, layout);
    }

    // Child 0 is the scanner, hence the 1 + i.
    GameObject* suspect(int i) const { return environments[static_cast<size_t>(environment)]->child(1 + i); }
    SuspectCollectManager* collector(int i) const { return suspect(i)->get<SuspectCollectManager>(); }
    GameObject* scanner() const {
        return environments[static_cast<size_t>(environment)]->find_child("Scanner");
    }
    GameObject* slot(int i) const { return strip->child(static_cast<size_t>(i)); }

    // Past the first 0.3 s of the run, in which plain vibrations are dropped, with the scanning phase open.
    void open_scanning() {
        world.step_seconds(1.0);
        ui->EnableAndDisableSuspectCollectPanel(true);
        world.step();
    }

    void tap(Vec2 p) {
        // The queued tap is handled in the step that follows, so its immediate effects can be
        // checked as soon as this returns.
        world.input().queue_tap(p);
        world.step();
    }
    void tap(const GameObject* o) {
        // An object may have no point to tap. The ASSERT then leaves this helper but not the
        // calling test, which goes on without the tap.
        const auto p = engine::tap_point(*o);
        ASSERT_TRUE(p.has_value()) << o->path();
        tap(*p);
    }

    // Clip names of the sounds played since the last call.
    std::vector<std::string> sounds() { return fixture::sounds(world); }
    // Vibrations performed since the last call.
    std::vector<HapticKind> vibrations() {
        // performed() lists the vibrations since the start, and seen_ is how many of them were
        // already returned. With three entries and seen_ at 2, the result is the third alone and
        // seen_ becomes 3. A call whose result is ignored therefore discards what came before.
        const std::vector<HapticKind> all = haptics.performed();
        std::vector<HapticKind> out(all.begin() + static_cast<long>(seen_), all.end());
        seen_ = all.size();
        return out;
    }

    // Copies of the tap-effect template (roots named like it, other than the template).
    std::vector<GameObject*> tap_effects() const {
        std::vector<GameObject*> out;
        // Copies share the template's name, so the template is ruled out by its address. A copy
        // already marked for destruction is left out too and counts as gone in that same frame.
        for (const auto& root : world.roots())
            if (root.get() != clickTemplate && root->name() == "SuspectClickParticle" &&
                !root->destroy_pending())
                out.push_back(root.get());
        return out;
    }

private:
    // Number of vibrations already handed out by vibrations(); it moves only forward, with the
    // list.
    size_t seen_ = 0;
};

using Kinds = std::vector<HapticKind>;
using Names = std::vector<std::string>;

TEST(ScanningPhase, OpensWithOneSlotPerSuspectShowingTheEnvironmentsPictures) {
    // The level asks for two suspects while three stand in the scene, so two visible slots show
    // that the number comes from the level data.
    InvestigationScene scene(1, 2);
    scene.world.step();
    EXPECT_FALSE(scene.suspectPanel->active_self());
    EXPECT_FALSE(scene.scanner()->active_self());
    scene.slot(3)->set_active(true);  // a slot left over is hidden again

    scene.ui->EnableAndDisableSuspectCollectPanel(true);
    // No step was run since the call: slots, pictures and panel have to be ready when it returns.
    for (int i = 0; i < kSlots; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(scene.slot(i)->active_self(), i < 2);
    }
    EXPECT_EQ(scene.slot(0)->child(0)->get<engine::Image>()->texture, clue_name(1, 0));
    EXPECT_EQ(scene.slot(1)->child(0)->get<engine::Image>()->texture, clue_name(1, 1));
    EXPECT_EQ(scene.slot(2)->child(0)->get<engine::Image>()->texture, "");
    EXPECT_TRUE(scene.suspectPanel->active_self());
    EXPECT_TRUE(scene.ui->CheckSuspectPanelTrueOrFalse());
    EXPECT_TRUE(scene.scanner()->active_in_hierarchy());
    for (int e = 0; e < crime_scenes::kCount; ++e) {
        SCOPED_TRACE(e);
        EXPECT_EQ(scene.instructions->child(static_cast<size_t>(e))->active_self(), e == 1);
    }
}

TEST(ScanningPhase, ALevelWithoutSuspectsCongratulatesOnTheFirstFrame) {
    // 0 asked for and 0 collected, so the goal is met before any tap.
    InvestigationScene scene(0, 0);
    scene.world.step();
    EXPECT_TRUE(scene.congratulationPanel->active_self());
    EXPECT_EQ(scene.congratulationLabel->get<engine::Label>()->text(), "Clues Collected Successfully");
    EXPECT_FALSE(scene.suspectPanel->active_self());  // before the scanning phase
    EXPECT_TRUE(scene.ui->allSuspectCollected);
    // Two flags with similar names that differ here: the one above goes up when the goal is
    // reached, while this one is still down.
    EXPECT_FALSE(scene.ui->isAllSuspectCollected);
    EXPECT_EQ(scene.sounds(), Names{"congratulation"});

    scene.ui->CongratulationPanelOpenAndClose(false, false);
    // The count still meets the goal during these 180 frames, so a check without a memory would
    // open the panel again.
    scene.world.step_seconds(3.0);
    EXPECT_FALSE(scene.congratulationPanel->active_self());  // once per level
    EXPECT_TRUE(scene.sounds().empty());
}

TEST(SuspectTap, ASuspectNotUnderTheScannerIsCollectedWithTheTapEffect) {
    InvestigationScene scene(0, 3);
    scene.open_scanning();
    // Discards what the opening of the phase produced, so the checks below see the tap's sounds
    // and vibrations alone.
    scene.sounds();
    scene.vibrations();

    scene.tap(scene.suspect(1));
    // Taken after the step inside tap(), so this is the frame in which the tap was handled, and
    // the later waits are counted from it.
    const uint64_t tapFrame = scene.world.frame_count();
    EXPECT_EQ(scene.sounds(), Names{"collect_clue"});
    EXPECT_EQ(scene.vibrations(), Kinds{HapticKind::Success});
    EXPECT_FALSE(scene.suspect(1)->child(0)->active_self());  // the marker
    EXPECT_TRUE(engine::Tweens::is_playing(*scene.suspect(1), "collect"));
    EXPECT_TRUE(scene.collector(1)->collecting);

    const auto effects = scene.tap_effects();
    ASSERT_EQ(effects.size(), 1u);
    GameObject* effect = effects[0];
    EXPECT_TRUE(effect->active_in_hierarchy());
    EXPECT_NEAR(effect->transform().position.x, 0, 1e-4f);  // the near face of the suspect's box
    EXPECT_NEAR(effect->transform().position.y, 0, 1e-4f);
    // The suspect's centre is at z = 10 and its box is 1 deep: the effect appears at the point
    // that was hit, 9.5, and not at the centre.
    EXPECT_NEAR(effect->transform().position.z, 9.5f, 1e-4f);
    EXPECT_EQ(effect->transform().euler, Vec3::zero());
    EXPECT_EQ(effect->transform().scale, (Vec3{0.8f, 0.8f, 0.8f}));

    // The second half comes 0.5 s (30 frames) after the tap.
    scene.world.step_frames(29);
    // During the wait the suspect is still there and not yet counted, although its marker is gone
    // and it is shrinking.
    EXPECT_EQ(scene.ui->collectedSuspect, 0);
    EXPECT_TRUE(scene.suspect(1)->active_self());
    scene.world.step();
    EXPECT_EQ(scene.world.frame_count(), tapFrame + 30);
    EXPECT_EQ(scene.ui->collectedSuspect, 1);
    EXPECT_FALSE(scene.suspect(1)->active_self());
    EXPECT_TRUE(scene.slot(1)->child(1)->active_self());  // the collected mark
    EXPECT_FALSE(scene.slot(0)->child(1)->active_self());
    EXPECT_TRUE(engine::Tweens::is_playing(*scene.slot(1), "pop"));
    EXPECT_FALSE(scene.instructions->child(0)->active_self());
    EXPECT_EQ(scene.vibrations(), Kinds{HapticKind::Default});

    // The effect lives 2 s.
    scene.world.step_frames(120 - 31);
    // 29 + 1 + 89 = 119 frames after the tap the copy is still there; 2 s are 120 frames, so the
    // next step removes it.
    EXPECT_EQ(scene.tap_effects().size(), 1u);
    scene.world.step();
    EXPECT_TRUE(scene.tap_effects().empty());
}

TEST(SuspectTap, ASuspectUnderTheScannerIsCollectedWithoutEffectOrVibration) {
    InvestigationScene scene(0, 3);
    scene.open_scanning();
    // Behind the suspect, overlapping it, so the tap still reaches the suspect first.
    scene.scanner()->transform().position = {0, 0, 11};
    // At z = 11 the scanner spans 10.25 to 11.75 and overlaps the suspect's 9.5 to 10.5, while the
    // suspect's face is the nearer one. In x it reaches 0.75 to each side and stays clear of the
    // neighbours, which begin at 1.5.
    scene.world.step();
    // If the overlap went unnoticed, the tap would be an ordinary one and the rest of the test
    // would mean nothing.
    ASSERT_TRUE(scene.collector(1)->isScannerOn);
    scene.sounds();
    scene.vibrations();

    scene.tap(scene.suspect(1));
    EXPECT_EQ(scene.sounds(), Names{"collect_clue"});
    EXPECT_TRUE(scene.vibrations().empty());
    EXPECT_TRUE(scene.tap_effects().empty());
    scene.world.step_seconds(0.5);
    EXPECT_EQ(scene.ui->collectedSuspect, 1);
    EXPECT_FALSE(scene.suspect(1)->active_self());
}

TEST(SuspectTap, TapsOnNothingBuzzAndTapsOnTheInterfaceOrOtherThingsDoNot) {
    InvestigationScene scene(0, 3);
    scene.open_scanning();
    scene.vibrations();

    // Three kinds of tap in turn: on the interface, on a collider that is no suspect, and on
    // nothing. The last one alone counts as a miss.
    scene.tap(Vec2{540, 1850});  // the suspect strip
    EXPECT_TRUE(scene.vibrations().empty());
    scene.tap(scene.environments[0]->find_child("Crate"));
    EXPECT_TRUE(scene.vibrations().empty());
    scene.tap(Vec2{540, 300});  // empty sky
    EXPECT_EQ(scene.vibrations(), Kinds{HapticKind::Failure});
    EXPECT_TRUE(scene.tap_effects().empty());
    EXPECT_TRUE(scene.sounds().empty());
    EXPECT_EQ(scene.ui->collectedSuspect, 0);

    // No tap ray before the scanning phase opens or after it closes.
    scene.ui->suspectPanel->set_active(false);
    // The panel object was switched off directly, without the closing method. That is enough to
    // silence the tap at the point that buzzed above.
    scene.world.step_seconds(0.5);
    scene.tap(Vec2{540, 300});
    EXPECT_TRUE(scene.vibrations().empty());
}

TEST(SuspectTap, TheTapEffectIsScaledByEnvironment) {
    struct Case {
        int environment;
        float scale;
    };
    // A new scene per case, because the environment goes into the preferences before the world is
    // built.
    for (const Case c : {Case{0, 0.8f}, Case{1, 0.8f}, Case{2, 0.4f}, Case{3, 0.25f}}) {
        SCOPED_TRACE(c.environment);
        InvestigationScene scene(c.environment, 3);
        scene.open_scanning();
        scene.tap(scene.suspect(0));
        const auto effects = scene.tap_effects();
        ASSERT_EQ(effects.size(), 1u);
        EXPECT_EQ(effects[0]->transform().scale, (Vec3{c.scale, c.scale, c.scale}));
    }
}

TEST(SuspectTap, ASecondTapDuringTheCollectionCountsOnce) {
    InvestigationScene scene(0, 3);
    scene.open_scanning();
    scene.sounds();
    scene.tap(scene.suspect(0));
    // This tap comes one frame after the first and the last one 12 frames after it. Both fall
    // inside the 30-frame wait, while the suspect is still active and can be hit.
    scene.tap(scene.suspect(0));
    scene.world.step_frames(10);
    scene.tap(scene.suspect(0));
    EXPECT_EQ(scene.sounds(), Names{"collect_clue"});
    // Long enough for a wrongly started second collection to finish as well, which would show as a
    // count of 2.
    scene.world.step_seconds(2.0);
    EXPECT_EQ(scene.ui->collectedSuspect, 1);
    EXPECT_FALSE(scene.congratulationPanel->active_self());
}

TEST(SuspectTap, TheThirdCollectionOpensTheCongratulationPanelOnTheNextFrameOnce) {
    InvestigationScene scene(0, 3);
    scene.open_scanning();
    scene.tap(scene.suspect(0));
    // Counted from the first tap, the taps fall on frames 0, 21 and 42 and the waits end on 30, 51
    // and 72. The second tap comes while the first collection is still waiting, so the collections
    // must run side by side.
    scene.world.step_frames(20);
    scene.tap(scene.suspect(1));
    scene.world.step_frames(20);
    scene.tap(scene.suspect(2));
    const uint64_t lastTap = scene.world.frame_count();
    scene.sounds();

    scene.world.step_frames(30);  // the third collection's wait ends in this frame's routine step
    EXPECT_EQ(scene.ui->collectedSuspect, 3);
    EXPECT_FALSE(scene.congratulationPanel->active_self());
    // The count has reached 3, but the comparison with the level's number has already run in this
    // frame; the next frame notices it.
    EXPECT_FALSE(scene.ui->allSuspectCollected);
    scene.world.step();
    EXPECT_EQ(scene.world.frame_count(), lastTap + 31);
    EXPECT_TRUE(scene.congratulationPanel->active_self());
    EXPECT_TRUE(scene.ui->allSuspectCollected);
    EXPECT_EQ(scene.congratulationLabel->get<engine::Label>()->text(), "Clues Collected Successfully");
    EXPECT_EQ(scene.sounds(), Names{"congratulation"});

    scene.ui->CongratulationPanelOpenAndClose(false, true);
    // The three suspects stay counted, so the panel must remember that it has already been shown.
    scene.world.step_seconds(3.0);
    EXPECT_FALSE(scene.congratulationPanel->active_self());
    EXPECT_TRUE(scene.sounds().empty());
}

TEST(CongratulationPanel, EachVariantHasItsTextConfettiAndOneContinuation) {
    struct Case {
        bool investigationDone;
        const char* text;
    };
    for (const Case c :
         {Case{false, "Clues Collected Successfully"}, Case{true, "Investigation Completed"}}) {
        SCOPED_TRACE(c.text);
        InvestigationScene scene(0, 3);
        // Passes the start of the run in which plain vibrations are dropped; otherwise the Default
        // one expected below would be missing.
        scene.world.step_seconds(1.0);
        scene.sounds();
        scene.vibrations();
        GameObject* parent = c.investigationDone ? scene.endConfettiParent : scene.suspectConfettiParent;
        GameObject* other = c.investigationDone ? scene.suspectConfettiParent : scene.endConfettiParent;

        scene.ui->CongratulationPanelOpenAndClose(true, c.investigationDone);
        // No step runs between the two openings of this test, so both confetti copies date from
        // this frame and expire together at opened + 120.
        const uint64_t opened = scene.world.frame_count();
        EXPECT_TRUE(scene.congratulationPanel->active_self());
        EXPECT_TRUE(scene.ui->CheckCongratulationPanelTrueOrFalse());
        EXPECT_EQ(scene.congratulationLabel->get<engine::Label>()->text(), c.text);
        EXPECT_EQ(scene.sounds(), Names{"congratulation"});
        EXPECT_EQ(scene.vibrations(), Kinds{HapticKind::Default});
        ASSERT_EQ(parent->child_count(), 1u);
        EXPECT_EQ(other->child_count(), 0u);
        GameObject* confetti = parent->child(0);
        EXPECT_EQ(confetti->name(), "confettiParticle");
        EXPECT_TRUE(confetti->active_in_hierarchy());
        EXPECT_EQ(confetti->transform().position, Vec3::zero());
        EXPECT_EQ(confetti->transform().scale, (Vec3{30, 30, 30}));

        // Opening again replaces the continuation instead of adding a second one.
        scene.ui->CongratulationPanelOpenAndClose(true, c.investigationDone);
        // If the listeners piled up, one press would run the continuation twice.
        EXPECT_EQ(scene.continueButton->get<engine::Button>()->listener_count(), 1u);

        scene.world.step_frames(119);
        // Unlike the listener, the confetti does add up: one copy for each of the two openings,
        // both alive in the last frame before 2 s.
        EXPECT_EQ(parent->child_count(), 2u);
        scene.world.step();
        EXPECT_EQ(scene.world.frame_count(), opened + 120);
        EXPECT_EQ(parent->child_count(), 0u);  // both copies gone 2 s after they were made

        scene.ui->CongratulationPanelOpenAndClose(false, c.investigationDone);
        EXPECT_FALSE(scene.congratulationPanel->active_self());
        EXPECT_EQ(parent->child_count(), 0u);
    }
}

TEST(CongratulationPanel, TheInvestigationCompletedContinuationReturnsToTheLineUp) {
    InvestigationScene scene(0, 3);
    scene.world.step_seconds(1.0);
    scene.ui->currentCamId = 2;  // person 2 has just been questioned
    // Switched off first, so that finding the colliders enabled later proves that the return to
    // the line-up enabled them.
    scene.game->EnableAndDisablePeoplesCollider(false);
    scene.ui->CongratulationPanelOpenAndClose(true, true);
    scene.tap(scene.continueButton);

    EXPECT_FALSE(scene.congratulationPanel->active_self());
    // Persons are numbered from 1, while the panel's children and the people list start at 0,
    // hence the n - 1. The person marked as done is the one in currentCamId.
    for (int n = 1; n <= fixture::kPersons; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(scene.room.interrogated(n), n == 2);
        EXPECT_EQ(scene.room.interrogateDonePanel->child(static_cast<size_t>(n - 1))->active_self(), n == 2);
        GameObject* person = scene.room.people[static_cast<size_t>(n - 1)];
        EXPECT_TRUE(person->active_self());
        EXPECT_TRUE(person->get<engine::BoxCollider>()->enabled());
    }
    EXPECT_EQ(scene.game->ActiveCameraSpot(), 4);
    EXPECT_TRUE(scene.room.heading->active_self());
    EXPECT_EQ(scene.room.heading_text(), fixture::kHeadingFromTheScene);  // its text is left as it was
    // Not the continuation of the other variant: no "Tap To Start", the crime scene stays,
    // and the scanning phase is not closed again.
    EXPECT_FALSE(scene.tapToPanel->active_self());
    EXPECT_TRUE(scene.environments[0]->active_self());
    EXPECT_FALSE(scene.environments.back()->active_self());
    EXPECT_TRUE(scene.ui->isAllSuspectCollected);

    // The interrogated markers come 0.4 s after the return.
    EXPECT_FALSE(scene.room.interrogateDonePanel->active_self());
    // 0.5 s is past the delay of 0.4 s; right after the return the markers had to be still hidden.
    scene.world.step_seconds(0.5);
    EXPECT_TRUE(scene.room.interrogateDonePanel->active_self());
}

TEST(CongratulationPanel, ContinueLeavesTheCrimeSceneForTheInterrogationRoom) {
    InvestigationScene scene(2, 0);
    scene.world.step();  // no suspects: the panel opens at once
    // Opened after the congratulation panel, so the continuation finds a visible strip and scanner
    // that it has to close.
    scene.ui->EnableAndDisableSuspectCollectPanel(true);
    scene.world.step_seconds(1.0);
    ASSERT_TRUE(scene.congratulationPanel->active_self());
    ASSERT_TRUE(scene.scanner()->active_self());
    scene.sounds();

    scene.tap(scene.continueButton);
    EXPECT_EQ(scene.sounds(), Names{"click"});
    EXPECT_FALSE(scene.congratulationPanel->active_self());
    EXPECT_FALSE(scene.suspectPanel->active_self());
    EXPECT_FALSE(scene.scanner()->active_self());
    EXPECT_EQ(scene.game->ActiveCameraSpot(), 4);
    for (size_t e = 0; e < scene.environments.size(); ++e) {
        SCOPED_TRACE(e);
        EXPECT_EQ(scene.environments[e]->active_self(),
                  e == crime_scenes::kCount);  // only the interrogation room
    }
    EXPECT_TRUE(scene.tapToPanel->active_self());
    EXPECT_EQ(scene.tapLabel->text(), "Tap To Start");
    // Down after this continuation, whereas the flag is up after the one for a completed
    // investigation.
    EXPECT_FALSE(scene.ui->isAllSuspectCollected);

    // The goal of 0 is still met in the interrogation room, so this second would reveal a panel
    // that opens again.
    scene.world.step_seconds(1.0);
    EXPECT_FALSE(scene.congratulationPanel->active_self());
}

TEST(CongratulationPanel, ConfettiNeedsItsTemplate) {
    InvestigationScene scene(0, 3);
    scene.world.step();
    // Empties the manager's reference to the template. The panel must still open, with the
    // confetti left out.
    scene.game->congratulationParticle.reset();
    scene.ui->CongratulationPanelOpenAndClose(true, false);
    EXPECT_TRUE(scene.congratulationPanel->active_self());
    EXPECT_EQ(scene.suspectConfettiParent->child_count(), 0u);
}

}  // namespace
