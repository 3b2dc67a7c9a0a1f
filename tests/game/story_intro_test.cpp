/*
 * Tests the story intro, the tap panel and the camera arrows on one scene that joins the game
 * manager, the UI manager and the interrogation room. A test builds a StoryScene and usually steps
 * the world once, which starts the level and opens the story. It then calls the UI manager or
 * queues a screen tap, and reads the result from active flags, label texts, the camera spot and
 * the journal of sounds. Reading the journal empties it, so tests clear it before the action whose
 * clicks they count.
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
#include "engine/physics/collider.hpp"
#include "engine/prefs/memory_prefs.hpp"
#include "engine/services/debug_log.hpp"
#include "engine/ui/ui.hpp"
#include "engine/world.hpp"
#include "game/audio/sound_manager.hpp"
#include "game/core/crime_scenes.hpp"
#include "game/core/environment_manager.hpp"
#include "game/core/zev_game_manager.hpp"
#include "game/core/zev_ui_manager.hpp"
#include "game/fixture/camera_stage.hpp"
#include "game/fixture/interrogation_room.hpp"

using engine::GameObject;
using Names = std::vector<std::string>;

namespace {

// Differs from every story line, so a label that was left alone can be told from one that was
// written.
constexpr const char* kPlaceholder = "story text from the scene";

// Writes down the story label's text at the moment its line is shown.
struct TextWhenShown : engine::Component {
    // Both pointers are filled in after the component has been added, so on_enable has to allow
    // for null.
    engine::Label* label = nullptr;
    Names* seen = nullptr;
    void on_enable() override {
        if (label && seen) seen->push_back(label->text());
    }
};

// The story panel, the tap panel, the arrows, and the interrogation room with its
// three people and panels, with the child layout the game relies on.
struct StoryScene : fixture::CameraStage {
    // Declared before world, which holds pointers to prefs and log: members are destroyed in
    // reverse order, so both outlive it.
    engine::MemoryPrefs prefs;
    engine::DebugLog log;
    engine::World world{engine::Services{.prefs = &prefs, .log = &log}};

    ZEV_GameManager* game = nullptr;
    ZEV_UIManager* ui = nullptr;
    GameObject* storyPanel = nullptr;
    GameObject* storyLine = nullptr;
    engine::Label* storyLabel = nullptr;
    GameObject* heading = nullptr;
    std::vector<GameObject*> people;
    fixture::InterrogationRoom room;
    Names shownTexts;

    // `withEnvironments` false leaves the stored index as it is (no manager resets it).
    StoryScene(int environment, bool withEnvironments = true) {
        // Stored before any manager is created, so the first step already finds the chosen
        // environment.
        prefs.set_int("EnvironmentObject", environment);
        prefs.set_float("Sound_Volume", 1.0f);
        // Lives until the constructor returns, so the batch covers every object created below and
        // the references set between them.
        engine::World::BuildBatch batch(world);
        build_camera(world, 1.0f, 2.0f);

        GameObject* canvas = world.create("Canvas");
        canvas->add<engine::Canvas>();
        storyPanel = panel("storyTellingPNL", canvas);
        storyPanel->add<engine::Image>();
        // The panel and its line start hidden, so finding them active after the first step shows
        // that the game opened them. The line is also hidden before its watcher is added, so that
        // only a later showing is written down.
        storyPanel->set_active(false);
        storyLine = fixture::build(world, storyPanel, contract::kStoryLine, true);
        storyLine->set_active(false);
        GameObject* text = fixture::build(world, storyPanel, contract::kStoryLabel, true);
        storyLabel = text->add<engine::Label>(kPlaceholder);
        auto* watcher = storyLine->add<TextWhenShown>();
        watcher->label = storyLabel;
        watcher->seen = &shownTexts;

        GameObject* roomObject = world.create("InterrogationRoom");
        room.build(world, roomObject, canvas);
        // Copied after build, which is what fills the room's members.
        people = room.people;
        heading = room.heading;

        build_tap_panel(world, canvas);
        build_arrows(world, canvas);

        if (withEnvironments) {
            auto* environments = world.create("EnvironmentManager")->add<EnvironmentManager>();
            for (int e = 0; e < crime_scenes::kCount; ++e)
                environments->environmentObjects.emplace_back(
                    world.create("Environment_" + std::to_string(e)));
            // The room takes the slot after the crime scenes, index kCount, so the order of these
            // additions matters.
            environments->environmentObjects.emplace_back(roomObject);
        }

        game = world.create("GameManager")->add<ZEV_GameManager>();
        bind_stage(*game);
        game->levelDataRef.levelInfos.resize(crime_scenes::kCount);
        // Three suspects to match the three people in the room.
        for (auto& level : game->levelDataRef.levelInfos) level.suspectsOfLevels = 3;
        room.bind(*game);

        ui = world.create("UIManager")->add<ZEV_UIManager>();
        ui->storyTellingPNL = storyPanel;
        bind_stage(*ui);
        room.bind(*ui);
        // The listener tests this Ref before using it; a captured raw pointer would dangle if the
        // manager were destroyed before the panel.
        engine::Ref<ZEV_UIManager> manager(ui);
        storyPanel->add<engine::Button>()->add_listener([manager] {
            if (manager) manager->TapAndContinueToStory(1);
        });

        // The clip's name is what clicks() looks for in the journal, so the two must stay the
        // same. Its samples are all zero.
        auto* sound = world.create("SoundManager")->add<Sound_Manager>();
        sound->BTN_click = sound->object().add<engine::AudioSource>(
            engine::AudioClip::make("click", std::vector<float>(480)));
    }

    GameObject* panel(const std::string& name, GameObject* parent) {
        return fixture::panel(world, name, parent);
    }

    // The tap is only queued, so a step is needed before its effect can be checked. Each call
    // therefore uses up one frame, which matters to tests that count frames.
    void tap_screen() {
        world.input().queue_tap({540, 960});
        world.step();
    }
    // Takes the entries out of the journal, so the next call counts only what happened since.
    // Tests call it and drop the result to start again from zero.
    size_t clicks() {
        size_t n = 0;
        for (const auto& e : world.journal().take())
            if (e["kind"] == "sound" && e["clip"] == "click") ++n;
        return n;
    }
    // False means that at least one collider is off, not that all of them are.
    bool colliders_enabled() const {
        for (GameObject* p : people)
            if (!p->get<engine::BoxCollider>()->enabled()) return false;
        return true;
    }
};

TEST(StoryIntro, OpensWithTheEnvironmentsLineAndFirstView) {
    struct Case {
        int environment;
        const char* line;
        int firstView;
    };
    // Environment e opens on camera spot 6 + 2e: 0 gives 6, 3 gives 12 and 7 gives 20.
    const Case cases[] = {
        {0, "\u2022 Look, the murder happened there!! ", 6},
        {1, "\u2022 OMG!! There is robbery happened here !!. ", 8},
        {2, "\u2022 Ohh no!! someone had stolen my data. ", 10},
        {3, "\u2022 Ohh My god!! Its accident happened, can anyone call the ambulance ?", 12},
        // The later scenes follow on: two camera spots each.
        {4, "\u2022 The host fell at his own dinner table. Someone poisoned him!", 14},
        {7, "\u2022 Fire!! Someone set the workshop alight last night.", 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.environment);
        StoryScene scene(c.environment);
        scene.world.step();  // the level starts: the game manager opens the story
        EXPECT_TRUE(scene.storyPanel->active_self());
        EXPECT_TRUE(scene.storyLine->active_self());
        EXPECT_EQ(scene.storyLabel->text(), c.line);
        // Written before the line is shown, so whatever reads it on showing sees the new text.
        EXPECT_EQ(scene.shownTexts, Names{c.line});
        EXPECT_EQ(scene.game->ActiveCameraSpot(), c.firstView);
    }
}

TEST(StoryIntro, AnEnvironmentPastTheCrimeScenesLeavesTextAndViewAlone) {
    // One index below the range, the first one above it and one well above it. The environment
    // manager is left out because it would reset the stored index before the story reads it.
    for (const int environment : {-1, crime_scenes::kCount, crime_scenes::kCount + 5}) {
        SCOPED_TRACE(environment);
        StoryScene scene(environment, /*withEnvironments=*/false);
        scene.world.step();
        EXPECT_TRUE(scene.storyPanel->active_self());
        EXPECT_TRUE(scene.storyLine->active_self());
        EXPECT_EQ(scene.storyLabel->text(), kPlaceholder);
        // -1 means that no spot has been chosen: the panel and line still open, and only the text
        // and the view are skipped.
        EXPECT_EQ(scene.game->ActiveCameraSpot(), -1);
    }
}

TEST(StoryIntro, StoryLineSwitchAndOtherFlags) {
    StoryScene scene(0);
    scene.world.step();
    scene.ui->EnableDisableStoryTellingPanel(0);
    EXPECT_FALSE(scene.storyLine->active_self());
    EXPECT_TRUE(scene.storyPanel->active_self());
    // Tried while the line is hidden, so treating every non-zero flag as "show" would be noticed.
    // Only 1 brings the line back.
    scene.ui->EnableDisableStoryTellingPanel(2);
    EXPECT_FALSE(scene.storyLine->active_self());
    scene.ui->EnableDisableStoryTellingPanel(1);
    EXPECT_TRUE(scene.storyLine->active_self());

    scene.clicks();
    scene.ui->TapAndContinueToStory(7);
    // Longer than the 3.1 s tour, so a tour started by flag 7 would have closed the panel or moved
    // the view away from 6 by now.
    scene.world.step_seconds(4.0);
    EXPECT_EQ(scene.clicks(), 0u);
    EXPECT_TRUE(scene.storyPanel->active_self());
    EXPECT_EQ(scene.game->ActiveCameraSpot(), 6);

    scene.ui->EnableAndDisableHeading(true);
    EXPECT_TRUE(scene.heading->active_self());
    scene.ui->EnableAndDisableHeading(false);
    EXPECT_FALSE(scene.heading->active_self());
}

TEST(StoryIntro, ASecondTapDuringTheTourIsIgnored) {
    StoryScene scene(1);
    scene.world.step();
    scene.clicks();
    scene.tap_screen();
    // Read after the tap's own step, as the start of the count. The jump below ends at firstTap +
    // 186, which is 3.1 s at 60 frames a second; 60 frames and the second tap's step have passed
    // by then, so 125 remain.
    const uint64_t firstTap = scene.world.frame_count();
    scene.world.step_frames(60);
    scene.tap_screen();  // the panel is still up
    // The ignored tap makes no click either.
    EXPECT_EQ(scene.clicks(), 1u);

    // The one tour ends 3.1 s after the first tap; a second one would move the camera
    // to 9 and back to 3 a second later.
    scene.world.step_frames(static_cast<int>(firstTap + 186 - scene.world.frame_count()));
    EXPECT_EQ(scene.game->ActiveCameraSpot(), 3);
    // Parks the camera on a spot where the tour does not end, then runs 4 s more, so any move
    // still pending from a second tour would show.
    scene.game->SetCameraAsPerView(4);
    scene.world.step_seconds(4.0);
    EXPECT_EQ(scene.game->ActiveCameraSpot(), 4);
}

// What a tap on the tap panel opens.
enum class Opens { Nothing, LineUp, QuestionPanel };

TEST(TapPanel, ShowsTheMessageWithTheContinuationOfItsCounter) {
    struct Case {
        int counter;
        const char* message;
        Opens opens;
    };
    // The message is passed separately from the counter, so the last two rows also show that it
    // reaches the label when no continuation exists.
    const Case cases[] = {
        {0, "Tap To Start", Opens::LineUp},            // the clipboard's line-up heading
        {1, "Tap To Continue", Opens::QuestionPanel},  // on question questionCTR
        {2, "Tap To Continue", Opens::QuestionPanel},  // the question is put on first, then opened
        {3, "Tap Somewhere", Opens::Nothing},          // no continuation
        {-1, "Tap Nowhere", Opens::Nothing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.counter);
        StoryScene scene(0);
        scene.world.step();
        // Person 2 is on the chair, at their second question.
        scene.ui->currentCamId = 2;
        // Questions count from 0 and people from 1, so this is the second question, which
        // question_text(2, 1) returns below.
        scene.game->questionCTR = 1;
        // Switched off first, so finding the colliders on after the tap can only come from the
        // line-up being opened.
        scene.game->EnableAndDisablePeoplesCollider(false);
        scene.ui->SetListenerAndSetTextOnTapPanel(true, c.counter, c.message);
        EXPECT_TRUE(scene.tapToPanel->active_self());
        EXPECT_EQ(scene.tapLabel->text(), c.message);
        auto* button = scene.tapToPanel->get<engine::Button>();
        EXPECT_EQ(button->listener_count(), c.opens == Opens::Nothing ? 0u : 1u);

        // Drops what the set-up logged, so the check at the end sees only what the tap caused.
        scene.log.take_new();
        scene.tap_screen();
        // Whatever opens takes the tap panel away; a tap that runs nothing leaves it up.
        EXPECT_EQ(scene.tapToPanel->active_self(), c.opens == Opens::Nothing);
        EXPECT_EQ(scene.heading->active_self(), c.opens == Opens::LineUp);
        EXPECT_EQ(scene.colliders_enabled(), c.opens == Opens::LineUp);
        EXPECT_FALSE(scene.room.clipBoardPanel->active_self());  // nobody interrogated yet
        EXPECT_EQ(scene.room.questionPanel->active_self(), c.opens == Opens::QuestionPanel);
        if (c.opens == Opens::LineUp) {
            EXPECT_EQ(scene.room.heading_text(), "Select to interrogate");
        }
        // Counters 1 and 2 both end on the same question here; in the other cases the label must
        // keep the text it was built with.
        EXPECT_EQ(scene.room.questionLabel->text(),
                  c.opens == Opens::QuestionPanel ? fixture::question_text(2, 1) : "question from the scene");
        if (c.opens == Opens::Nothing) {
            EXPECT_TRUE(scene.log.take_new().empty());
        }
    }
}

TEST(TapPanel, ShowingTwiceKeepsOnlyTheSecondContinuationAndHidingRemovesIt) {
    StoryScene scene(0);
    scene.world.step();
    scene.ui->currentCamId = 1;
    scene.ui->SetListenerAndSetTextOnTapPanel(true, 0, "Tap To Start");
    // Shown again without hiding in between: the count of one listener proves that the first
    // continuation was replaced, not joined by the second.
    scene.ui->SetListenerAndSetTextOnTapPanel(true, 1, "Tap To Continue");
    auto* button = scene.tapToPanel->get<engine::Button>();
    EXPECT_EQ(button->listener_count(), 1u);
    scene.tap_screen();
    // The question panel opens; the line-up heading of the first continuation does not.
    EXPECT_TRUE(scene.room.questionPanel->active_self());
    EXPECT_EQ(scene.room.questionLabel->text(), fixture::question_text(1, 0));
    EXPECT_FALSE(scene.heading->active_self());
    // Opening it hid the tap panel, which takes the continuation away.
    EXPECT_FALSE(scene.tapToPanel->active_self());
    EXPECT_EQ(button->listener_count(), 0u);
    EXPECT_EQ(scene.tapLabel->text(), "Tap To Continue");  // hiding leaves the label alone

    scene.ui->SetListenerAndSetTextOnTapPanel(true, 2, "Tap Again");
    // Hiding must ignore its other two arguments: counter 0 would otherwise add the line-up
    // continuation, and the empty text would blank the label.
    scene.ui->SetListenerAndSetTextOnTapPanel(false, 0, "");
    EXPECT_FALSE(scene.tapToPanel->active_self());
    EXPECT_EQ(button->listener_count(), 0u);
    EXPECT_EQ(scene.tapLabel->text(), "Tap Again");
}

// With all three interrogated, so that each focus stays on the close view with the clipboard.
TEST(Arrows, MoveTheCloseViewBetweenThePeople) {
    struct Case {
        int from;
        bool rightArrow;
        int to;  // person in focus afterwards
    };
    // Covers both arrows for each of the three people; at either end the arrow that leads nowhere
    // keeps the same person.
    const Case cases[] = {
        {1, false, 1},                                                           // nobody left of person 1
        {2, false, 1}, {3, false, 2}, {1, true, 2}, {2, true, 3}, {3, true, 3},  // nobody right of person 3
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "from " << c.from << (c.rightArrow ? " right" : " left"));
        StoryScene scene(0);
        scene.room.mark_all_interrogated();
        scene.world.step();
        scene.game->FocusCameraTrue(c.from);
        // Focusing has just switched the colliders off. Turning them on again makes a second focus
        // visible, since it would switch them off once more.
        for (GameObject* p : scene.people) p->get<engine::BoxCollider>()->set_enabled(true);
        scene.clicks();

        if (c.rightArrow)
            scene.ui->ClickRightBTN();
        else
            scene.ui->ClickLeftBTN();
        // The click sounds even when the arrow has nobody to move to.
        EXPECT_EQ(scene.clicks(), 1u);
        EXPECT_EQ(scene.ui->currentCamId, c.to);
        // People count from 1 but their close views from 0, so person 2 is seen from spot 1. The
        // marks below are indexed the same way.
        EXPECT_EQ(scene.game->ActiveCameraSpot(), c.to - 1);
        // Refocusing disables the people's colliders; a tap that changes nothing leaves them.
        EXPECT_EQ(scene.colliders_enabled(), c.to == c.from);
        EXPECT_EQ(scene.left->active_self(), c.to != 1);
        EXPECT_EQ(scene.right->active_self(), c.to != 3);
        // The clipboard follows the person in focus.
        EXPECT_TRUE(scene.room.clipBoardPanel->active_self());
        EXPECT_EQ(scene.room.row_texts(), fixture::question_texts(c.to));
        EXPECT_EQ(scene.room.row_marks(), fixture::kMarks[static_cast<size_t>(c.to - 1)]);
        EXPECT_TRUE(scene.room.camFocusPanel->active_self());
        EXPECT_TRUE(scene.room.guiltyButton->active_self());
        for (GameObject* p : scene.people) EXPECT_TRUE(p->active_self());
    }
}

TEST(Arrows, EachArrowFollowsThePersonInFocus) {
    StoryScene scene(0);
    scene.world.step();
    // 0 is none of the three people. Both arrows show for it, because only person 1 hides the left
    // one and only person 3 the right one.
    for (int id = 0; id <= 3; ++id) {
        SCOPED_TRACE(id);
        scene.ui->currentCamId = id;
        // Both are hidden first, so an arrow that is visible afterwards was shown by the call
        // under test. True asks for the right arrow, false for the left.
        scene.left->set_active(false);
        scene.right->set_active(false);
        scene.ui->CheckLeftRightButton(true);
        EXPECT_FALSE(scene.left->active_self());  // only the arrow asked for changes
        EXPECT_EQ(scene.right->active_self(), id != 3);
        scene.ui->CheckLeftRightButton(false);
        EXPECT_EQ(scene.left->active_self(), id != 1);
    }
}

}  // namespace
