/*
 * Checks how an answer is judged and what follows from it: the detector state, sound and
 * vibration, the question counter, the suspect's reactions and the panels. JudgementScene builds a
 * world with one person in focus, named silent clips and recording haptics, then empties the
 * journal and the log so that a test sees its own effects. Random choices are predicted by copying
 * the world's generator just before the call under test and drawing from the copy. That works as
 * long as the code under test makes the matching draw first.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/animation/animation.hpp"
#include "engine/audio/audio_clip.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/event_journal.hpp"
#include "engine/game_object.hpp"
#include "engine/prefs/memory_prefs.hpp"
#include "engine/random.hpp"
#include "engine/services/debug_log.hpp"
#include "engine/services/haptics.hpp"
#include "engine/ui/ui.hpp"
#include "engine/world.hpp"
#include "game/audio/haptic_feedback_manager.hpp"
#include "game/audio/sound_manager.hpp"
#include "game/characters/people_own_behavior.hpp"
#include "game/core/zev_game_manager.hpp"
#include "game/core/zev_ui_manager.hpp"
#include "game/fixture/person_in_focus.hpp"
#include "game/fixture/scene_reading.hpp"

using engine::GameObject;
using Names = std::vector<std::string>;

namespace {

// A body clip and the facial expression number that has to be set with it.
struct Reaction {
    std::string clip;
    int expression;
};

// What each drawn number gives, written out row by row.
const std::vector<Reaction> kThinking = {
    {"Thinking", 11}, {"Thinking_Hand_On_Head", 7}, {"Thinking", 11}, {"Thinking_Hand_On_Head", 7},
    {"Thinking", 11}, {"Acknowledging", 0},
};
// The index is the drawn number, so row order matters and repeated rows act as weights: Angry
// comes up for 2 of the 13 numbers, Banging_On_The_Table for 1. In the thinking table Thinking has
// 3 of 6.
const std::vector<Reaction> kAnswer = {
    {"Angry", 1},
    {"Confused_Sad", 10},
    {"Angry", 1},
    {"Confused_Sad", 10},
    {"Angry_Reply", 9},
    {"Sharp_Look_Listening", 8},
    {"Angry_Reply", 9},
    {"Sharp_Look_Listening", 8},
    {"Shocked_Expression", 6},
    {"Feared_And_Crying", 4},
    {"Shocked_Expression", 6},
    {"Arrogant_Look_Expression", 3},
    {"Banging_On_The_Table", 2},
};

constexpr float kReactionSeconds = 3.0f;

using fixture::question;

// The clips of both reaction tables.
Names reaction_clips() {
    Names out;
    for (const auto* table : {&kThinking, &kAnswer})
        for (const Reaction& r : *table) out.push_back(r.clip);
    return out;
}

// Person 1 of environment 0 in focus, with the panels the judgement opens and closes.
struct JudgementScene : fixture::PersonInFocus {
    // The three services precede world, which is given pointers to them, so they are still alive
    // while it is destroyed.
    engine::MemoryPrefs prefs;
    engine::DebugLog log;
    engine::RecordingHaptics haptics;
    engine::World world{engine::Services{.prefs = &prefs, .log = &log, .haptics = &haptics}};

    // Passing false for withSoundManager leaves out the haptic manager too, so such a scene has
    // neither verdict sounds nor vibration.
    explicit JudgementScene(std::vector<Question> questions, bool withSoundManager = true) {
        prefs.set_int("EnvironmentObject", 0);
        prefs.set_float("Sound_Volume", 1.0f);
        prefs.set_float("VIBRATION", 1.0f);
        {
            engine::World::BuildBatch batch(world);
            build_panels(world);
            build_person(world, reaction_clips(), kReactionSeconds);
            build_managers(world, std::move(questions));

            if (withSoundManager) {
                auto* sound = world.create("SoundManager")->add<Sound_Manager>();
                // Adds one more source to the sound manager's object on each call. The 480 samples
                // are zero; the clip's name is what the tests compare.
                const auto source = [&](const char* clip) {
                    return sound->object().add<engine::AudioSource>(
                        engine::AudioClip::make(clip, std::vector<float>(480)));
                };
                sound->lying_Sound = source("lying");
                sound->not_Lying_Sound = source("not_lying");
                sound->congratulation_Sound = source("congratulation");
                world.create("HapticFeedbackManager")->add<HapticFeedbackManager>();
            }
        }
        world.step();
        ui->currentCamId = 1;
        // Drops what the setup and the first step recorded. Without this the exact comparisons of
        // sounds in the tests could include start-up entries.
        world.journal().take();
        log.take_new();
    }

    Names sounds() { return fixture::sounds(world); }
};

TEST(Judgement, ComparesTheDrawnAnswerWithTheTruthfulOne) {
    struct Case {
        int drawn;
        bool notLying;
        int detector;
        Names sounds;
        std::vector<engine::HapticKind> vibrations;
    };
    // The truthful answer is index 1. Indexes 0 and 2 try a wrong answer on either side of it, and
    // a lie is the case that also vibrates.
    const Case cases[] = {
        {1, true, 1, {"not_lying"}, {}},
        {0, false, 2, {"lying"}, {engine::HapticKind::Warning}},
        {2, false, 2, {"lying"}, {engine::HapticKind::Warning}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.drawn);
        JudgementScene scene({question("Q0", {"a", "b", "c"}, 1), question("Q1", {"d"}, 0)});
        scene.game->RandomAns = c.drawn;
        EXPECT_EQ(scene.game->CheckAnswerIsCorrectOrNot(), c.notLying);
        EXPECT_EQ(scene.game->DetectorState(), c.detector);
        EXPECT_EQ(scene.sounds(), c.sounds);
        EXPECT_EQ(scene.haptics.performed(), c.vibrations);
        EXPECT_EQ(scene.game->questionCTR, 1);
        EXPECT_EQ(scene.mark(0), 0);  // the marks are written by what follows the judgement
    }
}

TEST(Judgement, TheCounterStopsAtTheQuestionCount) {
    JudgementScene scene({question("Q0", {"a", "b"}, 0), question("Q1", {"c", "d"}, 1)});
    // The same drawn index serves both questions: it misses Q0, whose truthful answer is 0, and
    // matches Q1, whose answer is 1. That takes the counter from 0 to 2, the question count.
    scene.game->RandomAns = 1;
    EXPECT_FALSE(scene.game->CheckAnswerIsCorrectOrNot());
    EXPECT_TRUE(scene.game->CheckAnswerIsCorrectOrNot());
    EXPECT_EQ(scene.game->questionCTR, 2);
    for (int extra = 0; extra < 3; ++extra) {
        scene.game->CheckAnswerIsCorrectOrNot();
        EXPECT_EQ(scene.game->questionCTR, 2);
    }
}

TEST(Judgement, WithoutASoundManagerTheDetectorStillChanges) {
    JudgementScene scene({question("Q0", {"a", "b"}, 0)}, false);
    scene.game->RandomAns = 1;
    EXPECT_FALSE(scene.game->CheckAnswerIsCorrectOrNot());
    EXPECT_EQ(scene.game->DetectorState(), 2);
    EXPECT_TRUE(scene.sounds().empty());
    EXPECT_TRUE(scene.haptics.performed().empty());
}

TEST(Judgement, AnEmptyCatalogueReportsALieAndTouchesNothing) {
    JudgementScene scene({question("Q0", {"a"}, 0)});
    scene.game->levelDataRef.levelInfos.clear();
    // State 1 differs from both neutral 0 and lying 2, so an unchanged detector can be recognised.
    // The draw of 0 would match Q0's truthful answer, so the false result comes from the empty
    // catalogue and not from a comparison.
    scene.game->SetLyingOrNot(1);
    scene.game->RandomAns = 0;
    EXPECT_FALSE(scene.game->CheckAnswerIsCorrectOrNot());
    EXPECT_EQ(scene.game->DetectorState(), 1);
    EXPECT_EQ(scene.game->questionCTR, 0);
    EXPECT_TRUE(scene.sounds().empty());
    EXPECT_TRUE(scene.haptics.performed().empty());
}

// A reaction draws one number in its range; the generator's copy tells the test which.
void expect_reaction_table(const char* name, void (ZEV_GameManager::*react)(),
                           const std::vector<Reaction>& table) {
    SCOPED_TRACE(name);
    JudgementScene scene({question("Q0", {"a"}, 0)});
    std::set<int> rowsSeen;
    // 200 draws give about 15 per row for the longer table, enough for the final check that every
    // row turned up.
    for (int i = 0; i < 200; ++i) {
        scene.body->stop();  // the last reaction has ended
        // A copy, so the draw below leaves the world's generator where it was and the reaction
        // draws the same number. The upper bound is exclusive: 13 rows give 0 to 12.
        engine::Random probe = scene.world.random();
        const int r = probe.range(0, static_cast<int>(table.size()));
        (scene.game->*react)();
        const Reaction& expected = table[static_cast<size_t>(r)];
        ASSERT_EQ(scene.body->current_clip(), expected.clip) << "row " << r;
        ASSERT_EQ(scene.face->CurrentExpression(), expected.expression) << "row " << r;
        ASSERT_EQ(scene.last_reaction(), expected.clip) << "row " << r;
        rowsSeen.insert(r);
    }
    EXPECT_EQ(rowsSeen.size(), table.size());  // every row was reached
}

TEST(Reactions, FollowTheirTablesRowByRow) {
    expect_reaction_table("thinking", &ZEV_GameManager::ThinkingAnimation, kThinking);
    expect_reaction_table("answer", &ZEV_GameManager::AngryAnimation, kAnswer);
}

TEST(Reactions, AreDroppedWhileTheLastReactionPlays) {
    JudgementScene scene({question("Q0", {"a"}, 0)});
    // Draw thinking reactions until one is "Thinking".
    while (scene.last_reaction() != "Thinking") {
        // Needed on each pass: no time goes by in this loop, so a reaction left playing would make
        // the next call do nothing and the loop would never end.
        scene.body->stop();
        scene.game->ThinkingAnimation();
    }
    // No row of the thinking table sets 4, and in the answer table just Feared_And_Crying does, so
    // a reaction that slipped through would very likely change the face.
    scene.face->SetFacialExpression(4);
    scene.world.step_seconds(1.0);
    // No step follows before the comparison, so the time stays equal unless a call restarts the
    // clip.
    const double clipTime = scene.body->clip_time();
    for (int i = 0; i < 20; ++i) {
        scene.game->ThinkingAnimation();
        scene.game->AngryAnimation();
    }
    EXPECT_EQ(scene.body->current_clip(), "Thinking");
    EXPECT_DOUBLE_EQ(scene.body->clip_time(), clipTime);  // not started again
    EXPECT_EQ(scene.face->CurrentExpression(), 4);
    EXPECT_EQ(scene.last_reaction(), "Thinking");

    // Once it has ended the next one plays.
    scene.world.step_seconds(kReactionSeconds);
    // 1.0 s and then 3.0 s have been stepped, which is past the end of the 3.0 s clip.
    ASSERT_FALSE(scene.body->is_playing("Thinking"));
    engine::Random probe = scene.world.random();
    // 13 is the number of rows in kAnswer and has to follow it if the table grows.
    const Reaction& expected = kAnswer[static_cast<size_t>(probe.range(0, 13))];
    scene.game->AngryAnimation();
    EXPECT_EQ(scene.body->current_clip(), expected.clip);
    EXPECT_EQ(scene.face->CurrentExpression(), expected.expression);
}

TEST(Reactions, AnotherClipPlayingDoesNotHoldThemBack) {
    JudgementScene scene({question("Q0", {"a"}, 0)});
    scene.game->ThinkingAnimation();
    // Checked to be non-empty at the end: without a recorded reaction there would be nothing that
    // could hold the next one back.
    const std::string first = scene.last_reaction();
    // Something else (a walk, the idle loop) replaced the reaction.
    scene.body->play("Idle");
    engine::Random probe = scene.world.random();
    const Reaction& expected = kAnswer[static_cast<size_t>(probe.range(0, 13))];
    scene.game->AngryAnimation();
    EXPECT_EQ(scene.body->current_clip(), expected.clip);
    EXPECT_EQ(scene.last_reaction(), expected.clip);
    EXPECT_FALSE(first.empty());
}

TEST(WrongAnswerPanel, EachOpeningDrawsOneRowForBothButtons) {
    JudgementScene scene({question("Q0", {"a"}, 0)});
    std::set<int> rowsSeen;
    for (int i = 0; i < 60; ++i) {
        // Switched off on every round, so the enabled state seen later comes from the opening.
        scene.letGo->get<engine::Button>()->set_enabled(false);
        scene.confess->get<engine::Button>()->set_enabled(false);
        engine::Random probe = scene.world.random();
        const int r = probe.range(0, 5);
        scene.ui->EnableAndDisableWrongAnswerPanel(true);
        // One drawn row supplies both texts; two separate draws would soon give a mismatched pair.
        const auto& [letGoLine, confessLine] = fixture::kInvestigatorLines[static_cast<size_t>(r)];
        ASSERT_EQ(scene.letGoLabel->text(), letGoLine) << "row " << r;
        ASSERT_EQ(scene.confessLabel->text(), confessLine) << "row " << r;
        EXPECT_TRUE(scene.wrongAnsPanel->active_self());
        EXPECT_TRUE(scene.letGo->get<engine::Button>()->enabled());
        EXPECT_TRUE(scene.confess->get<engine::Button>()->enabled());
        rowsSeen.insert(r);
        scene.ui->EnableAndDisableWrongAnswerPanel(false);
        EXPECT_FALSE(scene.wrongAnsPanel->active_self());
    }
    EXPECT_EQ(rowsSeen.size(), fixture::kInvestigatorLines.size());
}

TEST(AnswerComplete, WithoutAGameManagerHidesTheBubbleAndJudgesNothing) {
    JudgementScene scene({question("Q0", {"a", "b"}, 0)});
    // Sound off keeps speech out of the timing: the bubble goes after one second.
    scene.prefs.set_float("Sound_Volume", 0.0f);
    scene.bubble->set_active(true);
    scene.questionPanel->set_active(true);
    scene.world.destroy(&scene.game->object());
    scene.world.step();
    scene.ui->start_routine(scene.ui->AnswerCompleteProcess(true));
    scene.world.step_seconds(1.0);
    EXPECT_FALSE(scene.bubble->active_self());
    scene.world.step_seconds(3.0);
    EXPECT_TRUE(scene.questionPanel->active_self());
    EXPECT_FALSE(scene.wrongAnsPanel->active_self());
    EXPECT_FALSE(scene.congratulationPanel->active_self());
    EXPECT_FALSE(scene.tapToPanel->active_self());
}

TEST(AnswerComplete, AfterAConfessionLeadsToTheNextQuestionOrTheEnd) {
    struct Case {
        int questionCTR;  // already past the question lied about
        bool completed;
    };
    // The catalogue has two questions: a counter of 1 leaves Q1 to ask, a counter of 2 means none
    // is left.
    for (const Case c : {Case{1, false}, Case{2, true}}) {
        SCOPED_TRACE(c.questionCTR);
        JudgementScene scene({question("Q0", {"a", "b"}, 0), question("Q1", {"c", "d"}, 1)});
        scene.prefs.set_float("Sound_Volume", 0.0f);
        scene.game->questionCTR = c.questionCTR;
        scene.game->SetLyingOrNot(1);
        scene.bubble->set_active(true);
        scene.ui->start_routine(scene.ui->AnswerCompleteProcess(false));
        // 59 frames plus one make the second after which the bubble goes, so the boundary is
        // checked to the frame.
        scene.world.step_frames(59);
        EXPECT_TRUE(scene.bubble->active_self());
        scene.world.step();
        EXPECT_FALSE(scene.bubble->active_self());
        EXPECT_EQ(scene.congratulationPanel->active_self(), c.completed);
        EXPECT_EQ(scene.tapToPanel->active_self(), !c.completed);
        if (c.completed)
            EXPECT_EQ(scene.congratulationLabel->text(), "Investigation Completed");
        else
            EXPECT_EQ(scene.tapLabel->text(), "Tap To Continue");
        // No judgement follows a confession.
        scene.world.step_seconds(3.0);
        EXPECT_EQ(scene.game->questionCTR, c.questionCTR);
        EXPECT_EQ(scene.game->DetectorState(), 1);
        EXPECT_FALSE(scene.wrongAnsPanel->active_self());
    }
}

}  // namespace
