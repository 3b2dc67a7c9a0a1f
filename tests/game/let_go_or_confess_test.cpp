/*
 * Checks what follows when the player lets a lying suspect go or makes the suspect confess.
 * LieScene builds the state right after a lie: the wrong-answer panel open, the counter already at
 * 1 and blank marks for three suspects with two questions each. A press locks both buttons and,
 * with sound on and a speech manager present, speaks the button's label; the choice takes effect
 * once the wait is over. The constructor runs no step, so a test steps the world before it presses
 * a button.
 */
#include <gtest/gtest.h>

#include "engine/prefs/memory_prefs.hpp"
#include "engine/services/debug_log.hpp"
#include "engine/services/speech.hpp"
#include "engine/ui/ui.hpp"
#include "engine/world.hpp"
#include "game/characters/people_own_behavior.hpp"
#include "game/core/zev_game_manager.hpp"
#include "game/core/zev_ui_manager.hpp"
#include "game/fixture/scene_paths.hpp"
#include "game/speech/text_to_speech_manager.hpp"

using engine::GameObject;

namespace {

// Person 1 has just lied about question 0 of 2: the wrong-answer panel is open.
struct LieScene {
    // Declared before world, whose initialiser stores their addresses; they are destroyed after
    // it.
    engine::MemoryPrefs prefs;
    engine::DebugLog log;
    engine::RecordingSpeech speech;
    engine::World world{[this] {
        engine::Services s;
        s.prefs = &prefs;
        s.log = &log;
        s.speech = &speech;
        return s;
    }()};
    ZEV_GameManager* gm = nullptr;
    ZEV_UIManager* ui = nullptr;
    PeopleOwnBehavior* face = nullptr;

    // The label is a child of the button, and its text matters beyond display: it is the line that
    // gets spoken when sound is on.
    static GameObject* button_with_label(engine::World& w, GameObject* parent, const char* name,
                                         const char* label, const char* text) {
        GameObject* b = w.create(name, parent);
        b->add<engine::UiRect>(engine::UiRect::at(0, 0, 100, 50));
        b->add<engine::Button>();
        w.create(label, b)->add<engine::Label>(text);
        return b;
    }

    explicit LieScene(float sound, bool with_speech_manager = false) {
        // Set before the managers exist, so no component can start with another volume.
        prefs.set_float("Sound_Volume", sound);
        engine::World::BuildBatch batch(world);
        GameObject* managers = world.create("Managers");
        gm = managers->add<ZEV_GameManager>();
        ui = managers->add<ZEV_UIManager>();
        if (with_speech_manager) managers->add<TextToSpeechManager>();

        LevelInfo level;
        level.suspectsOfLevels = 3;  // not all collected: the clue panel stays shut
        peoples person;
        person.questions.resize(2);
        level.peoplesQuestion = {person, person, person};
        SelectionData marks;
        marks.selectionDataInfo.resize(2);
        // Indexed by person, then by question, in step with peoplesQuestion: three persons with
        // two marks each.
        level.selectionQuestionData = {marks, marks, marks};
        gm->levelDataRef.levelInfos = {level};
        // The mark belongs to the question before the counter, 1 - 1 = 0, which is why the first
        // test expects mark(0) to change and mark(1) to stay 0.
        gm->questionCTR = 1;  // the judgement of question 0 has moved it on
        ui->currentCamId = 1;

        GameObject* p = world.create("Suspect_1");
        face = p->add<PeopleOwnBehavior>();
        gm->investigationPeople = {p, world.create("Suspect_2"), world.create("Suspect_3")};

        GameObject* canvas = world.create("Canvas");
        canvas->add<engine::Canvas>();
        GameObject* wrong = world.create("wrongAnsPanel", canvas);
        GameObject* buttons = fixture::build(world, wrong, contract::kWrongAnswerButtons);
        ui->wrongAnsPanel = wrong;
        ui->letThemGo_BTN = button_with_label(world, buttons, "letThemGo_BTN", contract::kLetGoLabel.leaf(),
                                              "Okay, You can leave!!");
        ui->makeItConfess_BTN =
            button_with_label(world, buttons, "makeItConfess_BTN", contract::kConfessLabel.leaf(),
                              "Don't mess with me, You are lying !");
        GameObject* congrats = world.create("congratulationPanel", canvas);
        world.create("Back", congrats);
        fixture::build(world, congrats, contract::kCongratulationLabel)->add<engine::Label>();
        // Built up to the button's parent, because button_with_label creates the button itself
        // under the last part of the path.
        GameObject* card = fixture::build(world, congrats, contract::kCongratulationButton.parent());
        button_with_label(world, card, contract::kCongratulationButton.leaf(), "Label", "Continue");
        congrats->set_active(false);
        ui->congratulationPanel = congrats;
        GameObject* confess = world.create("confessPeoplePanel", canvas);
        confess->set_active(false);
        ui->confessPeoplePanel = confess;
    }

    // Reads the first person's mark, matching currentCamId 1: 0 is untouched, 1 confessed, 2 let
    // go.
    int mark(int question) const {
        return gm->levelDataRef.levelInfos[0].selectionQuestionData[0].selectionDataInfo[question]
            .selectionQuestionStatus;
    }
    bool interactable(const engine::Ref<GameObject>& b) const {
        return b->get<engine::Button>()->enabled() && b->get<engine::Button>()->interactable;
    }
};

}  // namespace

TEST(LetGoOrConfess, WithSoundOffTheChoiceTakesEffectOneSecondAfterThePress) {
    for (bool let_go : {true, false}) {
        SCOPED_TRACE(let_go ? "let go" : "confess");
        LieScene s(0.0f);
        s.world.step();
        if (let_go)
            s.ui->LetThemGoButtonClick();
        else
            s.ui->MakeItConfessToPeopleButtonClick();
        EXPECT_FALSE(s.interactable(s.ui->letThemGo_BTN)) << "both buttons lock at the press";
        EXPECT_FALSE(s.interactable(s.ui->makeItConfess_BTN));
        EXPECT_TRUE(s.speech.spoken().empty());
        // 59 frames leave the panel open and the 60th closes it, so the wait is one second from
        // the press.
        s.world.step_frames(59);
        EXPECT_TRUE(s.ui->wrongAnsPanel->active_self());
        s.world.step();
        EXPECT_FALSE(s.ui->wrongAnsPanel->active_self());
        if (let_go) {
            EXPECT_EQ(s.mark(0), 2);
            EXPECT_EQ(s.face->CurrentExpression(), 8);
            EXPECT_TRUE(s.ui->congratulationPanel->active_self());
            EXPECT_EQ(s.log.all().front(), "Let Them Go");
        } else {
            EXPECT_EQ(s.mark(0), 1);
            EXPECT_TRUE(s.ui->confessPeoplePanel->active_self());
            EXPECT_FALSE(s.ui->congratulationPanel->active_self());
            EXPECT_EQ(s.log.all().front(), "Make It Confess To People");
        }
        EXPECT_EQ(s.mark(1), 0) << "only the question lied about is marked";
    }
}

TEST(LetGoOrConfess, WithSoundOnTheLineIsSpokenAndTheChoiceWaitsForItsEnd) {
    LieScene s(1.0f, true);
    s.speech.deliver_init(engine::kSpeechSuccess);
    s.world.step_seconds(1.0);  // the speech manager starts its engine and hears the init
    s.ui->LetThemGoButtonClick();
    ASSERT_EQ(s.speech.spoken().size(), 1u);
    EXPECT_EQ(s.speech.spoken()[0].text, "Okay, You can leave!!");
    // With sound off the panel would be gone after 1.0 s, so finding it open at 2.5 s shows that
    // the choice waits for the line.
    s.world.step_seconds(2.5);
    EXPECT_TRUE(s.ui->wrongAnsPanel->active_self()) << "still speaking";
    // The end is reported at 2.5 s and the next whole-second check comes at about 3.0 s, inside
    // the second stepped below.
    s.speech.deliver_done(s.speech.spoken()[0].id);
    s.world.step_seconds(1.0);
    EXPECT_FALSE(s.ui->wrongAnsPanel->active_self()) << "the first whole-second check after the end";
    EXPECT_EQ(s.mark(0), 2);
}

TEST(LetGoOrConfess, ALineThatCannotBeSpokenDoesNotLeaveTheGameWaiting) {
    // Sound on, but no speech manager in the scene: nothing can report the end.
    LieScene s(1.0f, false);
    s.world.step();
    s.ui->MakeItConfessToPeopleButtonClick();
    // The same one-second wait as with sound off, since there is no spoken line to wait for.
    s.world.step_seconds(1.0);
    EXPECT_TRUE(s.ui->confessPeoplePanel->active_self());
}
