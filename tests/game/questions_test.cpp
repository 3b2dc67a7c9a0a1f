/*
 * Follows a question from the tap on its button to the verdict, and the truthful answer shown
 * after a confession. QuestionScene builds the panels, a seated person and the managers, and makes
 * the recording speech service ready before a test begins. With sound on, the test ends each
 * utterance itself through speech_done(); with sound off nothing is spoken and time alone drives
 * the routine. Results are read from the game manager, whose questionCTR, RandomAns and detector
 * state carry a question from one step to the next.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/animation/animation.hpp"
#include "engine/audio/audio_clip.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/event_journal.hpp"
#include "engine/game_object.hpp"
#include "engine/prefs/memory_prefs.hpp"
#include "engine/services/debug_log.hpp"
#include "engine/services/speech.hpp"
#include "engine/tween/tweens.hpp"
#include "engine/ui/ui.hpp"
#include "engine/world.hpp"
#include "game/audio/sound_manager.hpp"
#include "game/characters/people_own_behavior.hpp"
#include "game/characters/sprite_manager.hpp"
#include "game/core/zev_game_manager.hpp"
#include "game/core/zev_ui_manager.hpp"
#include "game/fixture/person_in_focus.hpp"
#include "game/speech/text_to_speech_manager.hpp"

using engine::GameObject;
using Names = std::vector<std::string>;

namespace {

constexpr int kFramesPerSecond = 60;
// This makes 120 frames. Tests often stop at frame 119 and then take a single step, which pins a
// change to one exact frame.
constexpr int kCheckFrames = 2 * kFramesPerSecond;  // between the checks for the question's speech

// Faces a thinking reaction leaves, by clip.
const std::map<std::string, int> kThinkingFaces = {
    {"Thinking", 11}, {"Thinking_Hand_On_Head", 7}, {"Acknowledging", 0}};
// None of these names is in kThinkingFaces, so the running clip's name alone tells an answer's
// reaction from a thinking one.
const Names kAnswerClips = {"Angry",
                            "Confused_Sad",
                            "Angry_Reply",
                            "Sharp_Look_Listening",
                            "Shocked_Expression",
                            "Feared_And_Crying",
                            "Arrogant_Look_Expression",
                            "Banging_On_The_Table"};

// Long enough that the speech manager's own time-out never ends a wait in these tests.
std::string long_text(const std::string& head) {
    return head + ", said slowly and with a great many words so that it takes its time";
}

using fixture::question;

// A component to run routines on another object (the tap game runs on the confession panel).
struct Host : engine::Component {};

// By default there is no sound and a reaction lasts 1 s, less than the 2 s between two checks, so
// each reaction is over before the next check.
struct Settings {
    bool soundOn = false;
    float reactionSeconds = 1.0f;
};

// The clips of the reactions, thinking and answering.
Names reaction_clips() {
    Names out;
    for (const auto& [clip, expression] : kThinkingFaces) out.push_back(clip);
    out.insert(out.end(), kAnswerClips.begin(), kAnswerClips.end());
    return out;
}

// Person 1 of environment 0 seated and in focus, with the question panel (its button
// pressed by a tween, and a second button), the answer bubble, the wrong-answer,
// confession, tap and congratulation panels, and a speech manager on a RecordingSpeech
// whose notices the test delivers.
struct QuestionScene : fixture::PersonInFocus {
    // These three come before the world because it is given their addresses: they are built first
    // and destroyed last.
    engine::MemoryPrefs prefs;
    engine::DebugLog log;
    engine::RecordingSpeech speech;
    engine::World world{engine::Services{.prefs = &prefs, .log = &log, .speech = &speech}};

    GameObject* otherButton = nullptr;  // a second button of the question panel
    Host* confessHost = nullptr;
    SpriteManager* mouth = nullptr;

    explicit QuestionScene(std::vector<Question> questions, Settings settings = {}) {
        prefs.set_int("EnvironmentObject", 0);
        // The volume is stored before anything is built; 0 is what makes the scene silent.
        prefs.set_float("Sound_Volume", settings.soundOn ? 1.0f : 0.0f);
        {
            // The inner block closes the batch before the first frame below, with the panels, the
            // person and the managers wired together inside it.
            engine::World::BuildBatch batch(world);
            build_panels(world);
            engine::TweenSettings press;
            press.id = "press";
            press.property = engine::TweenProperty::LocalScale;
            press.from = engine::Vec3::one();
            press.to = engine::Vec3{1.2f, 1.2f, 1.2f};
            press.duration = 0.3f;
            // Without autoplay the press runs only after a tap or an explicit play, so
            // is_playing() says something about the code under test.
            press.autoplay = false;
            questionButton->add<engine::Tween>(press);
            // A sibling of the question button, so a switch meant for all buttons of the panel has
            // a second one to reach.
            otherButton = world.create("Hint_BTN", questionButton->parent());
            otherButton->add<engine::Button>();
            confessHost = confessPanel->add<Host>();

            build_person(world, reaction_clips(), settings.reactionSeconds);
            GameObject* mouthObject = world.create("Mouth", &body->object());
            mouth = mouthObject->add<SpriteManager>();
            // Off at the start, so a mouth found enabled later was switched on by the answer.
            mouth->set_enabled(false);
            face->mouth = mouthObject;

            build_managers(world, std::move(questions));
            // The scene binds the question button to the asking.
            engine::Ref<ZEV_UIManager> manager(ui);
            // The reference is tested at the moment of the click, so a click that comes when the
            // UI manager is gone does nothing.
            questionButton->get<engine::Button>()->add_listener([manager] {
                if (manager) manager->ClickOnQuestionAndStartTTS();
            });

            auto* sound = world.create("SoundManager")->add<Sound_Manager>();
            // The clip's name is what clicks() looks for in the journal, so the two must stay the
            // same.
            sound->BTN_click = sound->object().add<engine::AudioSource>(
                engine::AudioClip::make("click", std::vector<float>(480)));

            world.create("TextToSpeechManager")->add<TextToSpeechManager>();
        }
        // The speech service reports ready once its engine has been started.
        world.step_seconds(TextToSpeechManager::START_ENGINE_DELAY + 0.1);
        speech.deliver_init(engine::kSpeechSuccess);
        world.step();
        // Nobody taps the person in this scene, so the focus is set by hand.
        ui->currentCamId = 1;
        // Drops the journal entries of the set-up, so the first clicks() call counts only what the
        // test did.
        world.journal().take();
        log.take_new();
    }

    bool tap_question() { return questionButton->get<engine::Button>()->click(); }
    // Questions and answers end under the same utterance id, so this finishes whichever of them is
    // being spoken at the moment.
    void speech_done() { speech.deliver_done(TextToSpeechManager::UTTERANCE_ID); }
    Names spoken() const {
        Names out;
        for (const auto& u : speech.spoken()) out.push_back(u.text);
        return out;
    }
    // Takes the journal away while counting, so each call gives the clicks since the previous one:
    // 1 after an accepted tap, then 0 if the next tap is refused.
    int clicks() {
        int n = 0;
        for (const auto& e : world.journal().take())
            if (e["kind"] == "sound" && e["clip"] == "click") ++n;
        return n;
    }
    // Compares whole lines over the entire log, so a line counts however long ago it was written.
    bool logged(const std::string& line) {
        for (const std::string& l : log.all())
            if (l == line) return true;
        return false;
    }
    bool thinking_clip_playing() const { return kThinkingFaces.count(body->current_clip()) > 0; }
};

// --- the question panel ---

TEST(QuestionPanel, OpensOnTheOfferedQuestionWithItsButtonsOnAndTheTweenAtItsStart) {
    for (int offered : {0, 2}) {
        SCOPED_TRACE(offered);
        QuestionScene scene({question("Q0", {"a"}, 0), question("Q1", {"b"}, 0), question("Q2", {"c"}, 0)});
        // Sets up the opposite of what opening should give: the tap panel is up, both buttons are
        // off and the tween is in mid-press. Each expectation below therefore needs the call to
        // change something.
        scene.tapToPanel->set_active(true);
        scene.questionButton->get<engine::Button>()->set_enabled(false);
        scene.otherButton->get<engine::Button>()->set_enabled(false);
        scene.questionPanel->set_active(true);
        engine::Tweens::play(*scene.questionButton);
        // Six frames are 0.1 s of the 0.3 s press, so the scale lies between 1.0 and 1.2. The
        // assertion makes sure there is something to put back.
        scene.world.step_frames(6);
        ASSERT_NE(scene.questionButton->transform().scale.x, 1.0f);
        scene.questionPanel->set_active(false);
        // Set after the first opening of the panel, so the text has to be looked up again: with 2
        // the label must turn to Q2.
        scene.game->questionCTR = offered;

        scene.ui->EnableAndDisableQuestionPanel(true);
        EXPECT_TRUE(scene.questionPanel->active_self());
        EXPECT_FALSE(scene.tapToPanel->active_self());
        EXPECT_EQ(scene.questionLabel->text(), "Q" + std::to_string(offered));
        EXPECT_TRUE(scene.questionButton->get<engine::Button>()->enabled());
        EXPECT_TRUE(scene.otherButton->get<engine::Button>()->enabled());
        EXPECT_FALSE(engine::Tweens::is_playing(*scene.questionButton));
        EXPECT_FLOAT_EQ(scene.questionButton->transform().scale.x, 1.0f);

        scene.ui->EnableAndDisableQuestionPanel(false);
        EXPECT_FALSE(scene.questionPanel->active_self());
    }
}

TEST(QuestionPanel, TheTapPanelOpensItOnTheNextQuestion) {
    for (int counter : {1, 2}) {
        SCOPED_TRACE(counter);
        QuestionScene scene({question("Q0", {"a"}, 0), question("Q1", {"b"}, 0)});
        // The number given to the tap panel counts from 1 and questionCTR from 0, so 2 goes with
        // questionCTR 1 and the text Q1.
        scene.game->questionCTR = counter - 1;
        scene.ui->SetListenerAndSetTextOnTapPanel(true, counter, "Tap To Continue");
        ASSERT_TRUE(scene.tapToPanel->get<engine::Button>()->click());
        EXPECT_FALSE(scene.tapToPanel->active_self());
        EXPECT_TRUE(scene.questionPanel->active_self());
        EXPECT_EQ(scene.questionLabel->text(), "Q" + std::to_string(counter - 1));
    }
}

TEST(QuestionPanel, WhenTheQuestionsAreOverTheQuestioningEnds) {
    QuestionScene scene({question("Q0", {"a"}, 0), question("Q1", {"b"}, 0)});
    scene.questionPanel->set_active(true);
    scene.wrongAnsPanel->set_active(true);
    scene.questionLabel->set_text("Q1");
    // Two questions have the indexes 0 and 1, so 2 is the first count past the end. It closes the
    // panels and leaves the label's text as it was.
    scene.game->questionCTR = 2;
    scene.ui->SetInvestigationQuestionOnUI();
    EXPECT_TRUE(scene.logged("Questions Over"));
    EXPECT_FALSE(scene.questionPanel->active_self());
    EXPECT_FALSE(scene.wrongAnsPanel->active_self());
    EXPECT_TRUE(scene.congratulationPanel->active_self());
    EXPECT_EQ(scene.congratulationLabel->text(), "Investigation Completed");
    EXPECT_EQ(scene.questionLabel->text(), "Q1");

    // Opening the panel at that point does not bring it back over the congratulation.
    scene.ui->EnableAndDisableQuestionPanel(true);
    EXPECT_FALSE(scene.questionPanel->active_self());
    EXPECT_TRUE(scene.congratulationPanel->active_self());
}

TEST(QuestionPanel, ButtonSwitchReachesOnlyTheButtonsUnderTheFirstChild) {
    QuestionScene scene({question("Q0", {"a"}, 0)});
    // One button sits on the panel itself, a level too high, and the nested one a level too deep.
    // Only those directly under the panel's first child are switched.
    auto* ownButton = scene.questionPanel->add<engine::Button>();
    GameObject* nested = scene.world.create("Nested", scene.questionButton);
    auto* nestedButton = nested->add<engine::Button>();
    scene.ui->EnableButtonComponent(scene.questionPanel, false);
    EXPECT_FALSE(scene.questionButton->get<engine::Button>()->enabled());
    EXPECT_FALSE(scene.otherButton->get<engine::Button>()->enabled());
    EXPECT_TRUE(ownButton->enabled());
    EXPECT_TRUE(nestedButton->enabled());
    scene.ui->EnableButtonComponent(scene.questionPanel, true);
    EXPECT_TRUE(scene.questionButton->get<engine::Button>()->enabled());
    EXPECT_TRUE(scene.otherButton->get<engine::Button>()->enabled());
    scene.ui->EnableButtonComponent(nullptr, false);  // no panel: nothing happens
}

// --- asking and answering ---

TEST(Asking, WithSoundOffTheAnswerComesInOneStepTwoSecondsAfterTheTap) {
    const Names options = {"at home", "at work", "in the park"};
    // Option 1 of 0 to 2 is the truth. The draw is left to chance, so the checks below go by the
    // index that came out.
    QuestionScene scene({question("Where were you?", options, 1), question("Q1", {"b"}, 0)});
    scene.ui->EnableAndDisableQuestionPanel(true);
    ASSERT_TRUE(scene.tap_question());
    EXPECT_TRUE(engine::Tweens::is_playing(*scene.questionButton));
    EXPECT_TRUE(scene.ui->AnswerPending());

    // One frame short of 2 s there is no bubble, reaction or mouth movement yet, so the next step
    // ties the answer to frame 120.
    scene.world.step_frames(kCheckFrames - 1);
    EXPECT_FALSE(scene.bubble->active_self());
    EXPECT_EQ(scene.body->current_clip(), "Idle");
    EXPECT_EQ(scene.face->CurrentExpression(), 0);
    EXPECT_FALSE(scene.mouth->enabled());

    scene.world.step();
    EXPECT_TRUE(scene.bubble->active_self());
    ASSERT_GE(scene.game->RandomAns, 0);
    ASSERT_LT(scene.game->RandomAns, 3);
    EXPECT_EQ(scene.answerLabel->text(), options[static_cast<size_t>(scene.game->RandomAns)]);
    // The thinking reaction and the answer fall into the same frame. The thinking clip plays on,
    // so the body still thinks while the face already shows the answer's expression.
    EXPECT_TRUE(scene.thinking_clip_playing());
    EXPECT_EQ(scene.last_reaction(), scene.body->current_clip());
    // The answer reaction came while the thinking one played: the fearful face stays.
    EXPECT_EQ(scene.face->CurrentExpression(), 4);
    EXPECT_TRUE(scene.mouth->enabled());
    EXPECT_TRUE(scene.spoken().empty());

    // Bubble hidden one second later, the verdict one second after that: 4.0 s after the tap.
    scene.world.step_frames(kFramesPerSecond - 1);
    EXPECT_TRUE(scene.bubble->active_self());
    scene.world.step();
    EXPECT_FALSE(scene.bubble->active_self());
    EXPECT_FALSE(scene.mouth->enabled());
    scene.world.step_frames(kFramesPerSecond - 1);
    // One frame before 4.0 s the question is still open. The verdict, the step to the next
    // question and the end of the pending state all come together in the next frame.
    EXPECT_EQ(scene.game->DetectorState(), 0);
    EXPECT_EQ(scene.game->questionCTR, 0);
    EXPECT_TRUE(scene.ui->AnswerPending());
    scene.world.step();
    // State 1 stands for the truth and 2 for a lie. As the answer was drawn, the expected state is
    // worked out from it: index 1 gives 1, indexes 0 and 2 give 2.
    EXPECT_EQ(scene.game->DetectorState(), scene.game->RandomAns == 1 ? 1 : 2);
    EXPECT_EQ(scene.game->questionCTR, 1);
    EXPECT_FALSE(scene.ui->AnswerPending());
    EXPECT_TRUE(scene.spoken().empty());
}

TEST(Asking, WithSoundOnTheAnswerWaitsForTheEndOfTheQuestionsSpeech) {
    struct Case {
        double doneAfter;  // seconds after the tap
        int answerCheck;   // the 2.0-s check that shows the answer
    };
    // The answer comes at the first 2-s check after the speech has ended: an end at 0.5 s gives
    // the check at 2 s, one at 2.5 s the check at 4 s, and one at 5.0 s the check at 6 s.
    for (const Case c : {Case{0.5, 1}, Case{2.5, 2}, Case{5.0, 3}}) {
        SCOPED_TRACE(c.doneAfter);
        QuestionScene scene({question(long_text("Where were you"), {long_text("at home")}, 0)},
                            {.soundOn = true});
        scene.ui->EnableAndDisableQuestionPanel(true);
        ASSERT_TRUE(scene.tap_question());
        EXPECT_EQ(scene.clicks(), 1);
        ASSERT_EQ(scene.spoken(), Names{scene.questionLabel->text()});
        EXPECT_EQ(scene.spoken()[0], long_text("Where were you"));
        // The flag is false although the question is being spoken, so it must not be read as a
        // sign that speech is going on.
        EXPECT_FALSE(scene.game->isTTSRunning);

        const int doneFrame = static_cast<int>(c.doneAfter * kFramesPerSecond);
        for (int check = 1; check <= c.answerCheck; ++check) {
            SCOPED_TRACE(check);
            // Frames are counted from the tap: check 1 covers frames 1 to 120, check 2 frames 121
            // to 240.
            for (int f = (check - 1) * kCheckFrames + 1; f <= check * kCheckFrames; ++f) {
                scene.world.step();
                // Delivered after the frame's step, so the routine can notice it in the next frame
                // at the earliest. Frames 30, 150 and 300 all lie away from a check, which leaves
                // no doubt about which one answers.
                if (f == doneFrame) scene.speech_done();
                if (f == check * kCheckFrames - 1) {
                    ASSERT_FALSE(scene.bubble->active_self());
                    // The reaction of the last check (1 s long) is over.
                    ASSERT_FALSE(scene.thinking_clip_playing());
                }
            }
            // Every check thinks; only the one after the end of the speech answers.
            EXPECT_TRUE(scene.thinking_clip_playing());
            // The thinking clip is drawn at random, so the expected face is looked up by the clip
            // that really plays. At the answering check, code 4 replaces that face.
            const std::string clip = scene.body->current_clip();
            EXPECT_EQ(scene.last_reaction(), clip);
            const bool answered = check == c.answerCheck;
            EXPECT_EQ(scene.bubble->active_self(), answered);
            EXPECT_EQ(scene.face->CurrentExpression(), answered ? 4 : kThinkingFaces.at(clip));
            EXPECT_EQ(scene.spoken().size(), answered ? 2u : 1u);
        }
        EXPECT_EQ(scene.spoken()[1], scene.answerLabel->text());
        EXPECT_EQ(scene.answerLabel->text(), long_text("at home"));
        EXPECT_FALSE(scene.game->isTTSRunning);  // cleared again for the answer
    }
}

TEST(Asking, AChecksReactionWhileTheLastStillPlaysLeavesTheThinkingFace) {
    // Reactions of 3 s outlast the 2 s between checks, so the second check falls into the first
    // reaction.
    QuestionScene scene({question(long_text("Where were you"), {long_text("at home")}, 0)},
                        {.soundOn = true, .reactionSeconds = 3.0f});
    scene.ui->EnableAndDisableQuestionPanel(true);
    scene.tap_question();
    scene.world.step_frames(kCheckFrames);
    const std::string first = scene.body->current_clip();
    ASSERT_TRUE(scene.thinking_clip_playing());
    const double clipTime = scene.body->clip_time();

    scene.world.step_frames(kCheckFrames);  // still speaking; the first reaction has 1 s to go
    EXPECT_FALSE(scene.bubble->active_self());
    EXPECT_EQ(scene.body->current_clip(), first);
    // The clip time has grown by the full 2 s; a restart would have put it back near 0.
    EXPECT_NEAR(scene.body->clip_time(), clipTime + 2.0, 1e-6);  // not started again
    EXPECT_EQ(scene.last_reaction(), first);
    // Not looked up by the clip as in the test above: code 7 is expected whichever reaction was
    // drawn, even one that first showed 11 or 0.
    EXPECT_EQ(scene.face->CurrentExpression(), 7);
}

TEST(Asking, TheVerdictWaitsForTheEndOfTheAnswersSpeech) {
    QuestionScene scene({question(long_text("Where were you"), {long_text("at home")}, 0)},
                        {.soundOn = true});
    scene.ui->EnableAndDisableQuestionPanel(true);
    scene.tap_question();
    scene.world.step_frames(kFramesPerSecond / 2);
    scene.speech_done();
    // Steps out the rest of the first 2 s, so the answer appears and begins to be spoken in
    // exactly this frame and the times below count from here.
    scene.world.step_frames(kCheckFrames - kFramesPerSecond / 2);
    ASSERT_TRUE(scene.bubble->active_self());
    ASSERT_EQ(scene.spoken().size(), 2u);

    // The answer is spoken for 2.5 s: the 1-s checks at 1 and 2 s find it going on.
    scene.world.step_frames(kFramesPerSecond * 5 / 2);
    scene.speech_done();
    // The speech ended at 2.5 s, but the bubble goes only at the next 1-s check, at 3 s; one frame
    // earlier it is still up.
    scene.world.step_frames(kFramesPerSecond / 2 - 1);
    EXPECT_TRUE(scene.bubble->active_self());
    scene.world.step();
    EXPECT_FALSE(scene.bubble->active_self());
    // The verdict takes another second after the bubble, so it falls 4 s after the answer began.
    scene.world.step_frames(kFramesPerSecond - 1);
    EXPECT_EQ(scene.game->DetectorState(), 0);
    scene.world.step();
    EXPECT_EQ(scene.game->DetectorState(), 1);
    EXPECT_EQ(scene.game->questionCTR, 1);
}

TEST(Asking, ASingleAnswerIsAlwaysTheTruth) {
    // Several seeds, because a single run could pass by luck. With one option the index has to be
    // 0 under each of them, and 0 is also the main answer.
    for (uint64_t seed = 1; seed <= 8; ++seed) {
        SCOPED_TRACE(seed);
        QuestionScene scene({question("Q0", {"only this"}, 0), question("Q1", {"b", "c"}, 1)});
        // Reseeded once the scene stands, so random draws made while building it do not shift
        // those of the asking.
        scene.world.random().reseed(seed);
        scene.ui->EnableAndDisableQuestionPanel(true);
        scene.tap_question();
        // With sound off this covers the whole sequence: the answer at 2 s, the bubble hidden at 3
        // s, the verdict at 4 s.
        scene.world.step_seconds(4.0);
        EXPECT_EQ(scene.game->RandomAns, 0);
        EXPECT_EQ(scene.game->DetectorState(), 1);
        EXPECT_EQ(scene.game->questionCTR, 1);
        EXPECT_EQ(scene.mark(0), 1);
        EXPECT_EQ(scene.mark(1), 0);
        // The open panel offers the next question, its button ready again.
        EXPECT_TRUE(scene.questionPanel->active_self());
        EXPECT_EQ(scene.questionLabel->text(), "Q1");
        EXPECT_FALSE(engine::Tweens::is_playing(*scene.questionButton));
        EXPECT_FLOAT_EQ(scene.questionButton->transform().scale.x, 1.0f);
        EXPECT_FALSE(scene.wrongAnsPanel->active_self());
        EXPECT_FALSE(scene.congratulationPanel->active_self());
        EXPECT_FALSE(scene.logged("Questions Over"));
    }
}

TEST(Asking, ATruthfulLastAnswerEndsTheQuestioning) {
    QuestionScene scene({question("Q0", {"a"}, 0), question("Q1", {"b"}, 0)});
    // Starts on the last of two questions, so the verdict moves the count to 2, past the end, and
    // that closes the questioning.
    scene.game->questionCTR = 1;
    scene.ui->EnableAndDisableQuestionPanel(true);
    scene.tap_question();
    scene.world.step_seconds(4.0);
    EXPECT_EQ(scene.game->questionCTR, 2);
    EXPECT_TRUE(scene.logged("Questions Over"));
    EXPECT_FALSE(scene.questionPanel->active_self());
    EXPECT_FALSE(scene.wrongAnsPanel->active_self());
    EXPECT_TRUE(scene.congratulationPanel->active_self());
    EXPECT_EQ(scene.congratulationLabel->text(), "Investigation Completed");
    EXPECT_EQ(scene.mark(1), 1);
    EXPECT_EQ(scene.mark(0), 0);
    EXPECT_EQ(scene.game->DetectorState(), 1);
}

// The first seed for which the person lies to the last of the given questions.
std::unique_ptr<QuestionScene> scene_with_a_lie(int startQuestion, std::vector<Question> questions) {
    // Asks the question at startQuestion under seeds 1 to 199 until the drawn answer is not the
    // main one. Each try needs a new scene, since the asking changes the old one. If no seed gives
    // a lie the result is null, so the caller has to check it.
    for (uint64_t seed = 1; seed < 200; ++seed) {
        auto scene = std::make_unique<QuestionScene>(questions);
        scene->world.random().reseed(seed);
        scene->game->questionCTR = startQuestion;
        scene->ui->EnableAndDisableQuestionPanel(true);
        scene->tap_question();
        // Stops when the answer has been drawn but not yet judged; the caller steps the remaining
        // 2 s to reach the verdict.
        scene->world.step_seconds(2.0);
        const Question& asked = questions[static_cast<size_t>(startQuestion)];
        if (scene->game->RandomAns != asked.mainAnswer) return scene;
    }
    return nullptr;
}

TEST(Asking, ALieOpensTheWrongAnswerPanelWithOneRowOfLines) {
    const std::vector<Question> questions = {question("Q0", {"a", "b", "c", "d"}, 2),
                                             question("Q1", {"e", "f", "g", "h"}, 0)};
    for (int asked : {0, 1}) {
        SCOPED_TRACE(asked);
        auto scene = scene_with_a_lie(asked, questions);
        ASSERT_TRUE(scene);
        scene->world.step_seconds(2.0);
        EXPECT_TRUE(scene->logged("confess for Right Ans"));
        EXPECT_EQ(scene->game->DetectorState(), 2);
        EXPECT_EQ(scene->game->questionCTR, asked + 1);  // the last lie also reaches the count
        EXPECT_FALSE(scene->questionPanel->active_self());
        EXPECT_TRUE(scene->wrongAnsPanel->active_self());
        // The two labels are looked up as a pair, so a let-go text from one row with a confess
        // text from another would not be found.
        const std::pair<std::string, std::string> shown{scene->letGoLabel->text(),
                                                        scene->confessLabel->text()};
        EXPECT_NE(std::find(fixture::kInvestigatorLines.begin(), fixture::kInvestigatorLines.end(), shown),
                  fixture::kInvestigatorLines.end());
        // A lie leaves the mark at 0, where a true answer would set it to 1.
        EXPECT_EQ(scene->mark(static_cast<size_t>(asked)), 0);
        // After a lie to the last question the count is already 2, yet the questioning does not
        // end: the wrong-answer panel is open instead.
        EXPECT_FALSE(scene->logged("Questions Over"));
        EXPECT_FALSE(scene->congratulationPanel->active_self());
        EXPECT_FALSE(scene->ui->AnswerPending());
    }
}

TEST(Asking, ASecondTapWhileTheAnswerIsPendingDoesNothing) {
    QuestionScene scene({question(long_text("Q0"), {long_text("a")}, 0), question(long_text("Q1"), {"b"}, 0)},
                        {.soundOn = true});
    scene.ui->EnableAndDisableQuestionPanel(true);
    scene.tap_question();
    EXPECT_EQ(scene.clicks(), 1);
    // A refused tap makes no click sound, so 0 shows that it was dropped early. That it also
    // started no speech is checked by the list of spoken texts further down.
    const auto tap_again = [&] {
        scene.tap_question();
        EXPECT_EQ(scene.clicks(), 0);
    };
    // The refused taps cover the phases one by one: while the question is spoken, after its end,
    // while the answer is spoken, and between the hiding of the bubble and the verdict.
    tap_again();
    scene.world.step_seconds(1.0);
    scene.speech_done();
    tap_again();
    scene.world.step_seconds(1.0);  // the answer is shown and spoken
    ASSERT_TRUE(scene.bubble->active_self());
    tap_again();
    scene.speech_done();
    scene.world.step_seconds(1.0);
    tap_again();
    EXPECT_EQ(scene.spoken(), (Names{long_text("Q0"), long_text("a")}));
    EXPECT_TRUE(scene.ui->AnswerPending());

    scene.world.step_seconds(1.0);
    EXPECT_EQ(scene.game->questionCTR, 1);  // judged once
    EXPECT_FALSE(scene.ui->AnswerPending());
    // Long enough for a second routine, had one of the taps started it, to reach its own verdict
    // and move the count to 2.
    scene.world.step_seconds(6.0);
    EXPECT_EQ(scene.game->questionCTR, 1);
    EXPECT_EQ(scene.spoken().size(), 2u);

    // The next question is asked normally.
    scene.tap_question();
    EXPECT_EQ(scene.clicks(), 1);
    EXPECT_EQ(scene.spoken().back(), long_text("Q1"));
    EXPECT_TRUE(scene.ui->AnswerPending());
}

TEST(Asking, WithoutAGameManagerTheAnswerEndsAndTheQuestionCanBeAskedAgain) {
    QuestionScene scene({question("Q0", {"a"}, 0)});
    scene.ui->EnableAndDisableQuestionPanel(true);
    scene.world.destroy(&scene.game->object());
    // The step lets the removal take effect before the tap, so the whole asking runs without the
    // manager.
    scene.world.step();
    scene.tap_question();
    scene.world.step_seconds(2.0);
    EXPECT_TRUE(scene.bubble->active_self());
    // The bubble still comes up, but with no manager to pick an answer it keeps its old text.
    EXPECT_EQ(scene.answerLabel->text(), "the answer shown before");
    EXPECT_TRUE(scene.ui->AnswerPending());
    scene.world.step_seconds(1.0);
    EXPECT_FALSE(scene.bubble->active_self());
    // No verdict follows, so the pending state ends together with the bubble at 3 s and not at 4
    // s. If it stayed set, the tap below would be refused.
    EXPECT_FALSE(scene.ui->AnswerPending());
    EXPECT_FALSE(scene.wrongAnsPanel->active_self());
    scene.tap_question();
    EXPECT_TRUE(scene.ui->AnswerPending());
}

TEST(Asking, AnEmptyCatalogueLeavesTheTextsAndEndsOnTheWrongAnswerPanel) {
    QuestionScene scene({question("Q0", {"a"}, 0)});
    scene.ui->EnableAndDisableQuestionPanel(true);
    // Emptied only after the panel was opened. The values set next are markers that the calls must
    // leave alone, such as 5 for the drawn answer.
    scene.game->levelDataRef.levelInfos.clear();
    scene.game->RandomAns = 5;
    scene.game->questionCTR = 0;
    scene.questionLabel->set_text("kept question");

    scene.game->GetAndSetQuestionOnQuestionPanel(scene.questionButton);
    scene.game->GetAndSetAnswerOnAnswerPopupPanel(&scene.answerLabel->object());
    scene.game->GetAndSetRightAnswerOnAnswerPopupPanel(&scene.answerLabel->object());
    EXPECT_EQ(scene.questionLabel->text(), "kept question");
    EXPECT_EQ(scene.answerLabel->text(), "the answer shown before");
    EXPECT_EQ(scene.game->RandomAns, 5);

    scene.game->SetLyingOrNot(1);
    scene.tap_question();
    scene.world.step_seconds(2.0);
    EXPECT_TRUE(scene.bubble->active_self());
    EXPECT_EQ(scene.answerLabel->text(), "the answer shown before");
    EXPECT_EQ(scene.game->RandomAns, 5);
    scene.world.step_seconds(2.0);
    // State 1 was set by hand before the tap and still stands, so no verdict was given, and the
    // count has not moved either. The wrong-answer panel opens all the same.
    EXPECT_EQ(scene.game->DetectorState(), 1);
    EXPECT_EQ(scene.game->questionCTR, 0);
    EXPECT_TRUE(scene.wrongAnsPanel->active_self());
    EXPECT_FALSE(scene.questionPanel->active_self());
}

// --- the truthful answer after a confession ---

TEST(Confession, TheBubbleShowsTheTruthfulAnswerOfTheQuestionLiedAbout) {
    struct Case {
        int questionCTR;  // the judgement of the lie already moved past it
        bool last;
    };
    for (const Case c : {Case{1, false}, Case{2, true}}) {
        SCOPED_TRACE(c.questionCTR);
        QuestionScene scene({question("Q0", {"a0", "b0", "c0"}, 2), question("Q1", {"a1", "b1", "c1"}, 1)});
        scene.game->questionCTR = c.questionCTR;
        // Index 0 is a wrong answer to both questions, whose main answers are 2 and 1, so with
        // state 2 this is how a lie leaves the manager.
        scene.game->RandomAns = 0;
        scene.game->SetLyingOrNot(2);
        scene.confessPanel->set_active(true);
        // Called with false, the routine shows the main answer and draws none, which the unchanged
        // RandomAns confirms below.
        scene.confessHost->start_routine(scene.ui->SetAnswerOnPeoplesBubble(false));

        scene.world.step_frames(kCheckFrames - 1);
        EXPECT_FALSE(scene.bubble->active_self());
        EXPECT_EQ(scene.game->DetectorState(), 2);
        EXPECT_TRUE(scene.confessPanel->active_self());
        scene.world.step();
        EXPECT_TRUE(scene.bubble->active_self());
        // The question meant is one back from the count: count 1 gives index 0 and the answer c0,
        // count 2 gives index 1 and b1. Using the count itself would read past the end in the
        // second case.
        const Question& lied = scene.questions()[static_cast<size_t>(c.questionCTR - 1)];
        EXPECT_EQ(scene.answerLabel->text(), lied.optionsOfQuestion[static_cast<size_t>(lied.mainAnswer)]);
        EXPECT_EQ(scene.game->DetectorState(), 1);
        // The routine was started on a component of this very panel. What follows a second later
        // must still happen, so it cannot depend on the panel staying active.
        EXPECT_FALSE(scene.confessPanel->active_self());
        EXPECT_EQ(scene.game->RandomAns, 0);  // nothing drawn
        EXPECT_FALSE(scene.ui->AnswerPending());

        // With sound off the bubble stays for 1 s. The next panel comes in the same frame it is
        // hidden, without the extra second that a verdict takes.
        scene.world.step_frames(kFramesPerSecond);
        EXPECT_FALSE(scene.bubble->active_self());
        // Exactly one of the two panels follows: the congratulation after the last question, the
        // tap panel otherwise.
        EXPECT_EQ(scene.congratulationPanel->active_self(), c.last);
        EXPECT_EQ(scene.tapToPanel->active_self(), !c.last);
        if (c.last) {
            EXPECT_EQ(scene.congratulationLabel->text(), "Investigation Completed");
            continue;
        }
        EXPECT_EQ(scene.tapLabel->text(), "Tap To Continue");
        ASSERT_TRUE(scene.tapToPanel->get<engine::Button>()->click());
        EXPECT_TRUE(scene.questionPanel->active_self());
        EXPECT_EQ(scene.questionLabel->text(), "Q1");
        // The judgement of the lie had already moved the count to 1, so neither the truthful
        // answer nor this tap may move it again; otherwise Q1 would be skipped.
        EXPECT_EQ(scene.game->questionCTR, 1);
    }
}

}  // namespace
