/*
 * Checks how the game manager turns the catalogue of questions into clipboard rows, how it draws
 * the marks on them, and when it counts the interrogation as finished. The scene stores the level
 * index, fills two levels and a hidden row template, and steps once; a test then sets the person
 * in focus on the interface manager and asks the game manager to rebuild. Old rows remain as
 * children until the frame ends, so tests tell them apart by their pending flag. Persons count
 * from 1 when focused but from 0 when marks are redrawn.
 */
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "engine/game_object.hpp"
#include "engine/prefs/memory_prefs.hpp"
#include "engine/services/debug_log.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/world.hpp"
#include "game/characters/people_own_behavior.hpp"
#include "game/core/zev_game_manager.hpp"
#include "game/core/zev_ui_manager.hpp"
#include "game/fixture/scene_paths.hpp"

using engine::GameObject;

namespace {

// Marks of each person's questions; person 3 has a single question.
const std::vector<std::vector<int>> kMarks = {{1, 2, 0, 3}, {2, 0}, {1}};

// Takes both indices from 0 but prints the person from 1: (1, 0) gives "Person 2 question 0".
std::string question_text(int person, int question) {
    return "Person " + std::to_string(person + 1) + " question " + std::to_string(question);
}

// Which marks a row shows: first, second.
std::pair<bool, bool> marks_of(const GameObject* row) {
    // Relies on the order of children in the template: the marks' holder first, then the label.
    const GameObject* holder = row->child(0);
    return {holder->child(0)->active_self(), holder->child(1)->active_self()};
}

std::pair<bool, bool> expected_marks(int mark) {
    // Values other than 1 and 2 show neither mark, so 0 and 3 look the same on a row.
    return {mark == 1, mark == 2};
}

// The clipboard rows, their template, the catalogue and four persons (one
// more than the game has, to show that only the first three count).
struct ClipboardScene {
    engine::MemoryPrefs prefs;
    engine::DebugLog log;
    engine::World world{engine::Services{.prefs = &prefs, .log = &log}};

    ZEV_GameManager* game = nullptr;
    ZEV_UIManager* ui = nullptr;
    GameObject* rows = nullptr;
    GameObject* rowTemplate = nullptr;
    std::vector<PeopleOwnBehavior*> people;

    ClipboardScene() {
        // Written before the managers exist, so they start with level 1 as the current one.
        prefs.set_int("EnvironmentObject", 1);
        {
            // The inner block closes the batch before the first step, once the template, catalogue
            // and references are set.
            engine::World::BuildBatch batch(world);
            rows = fixture::build(world, world.create("clipBoardPanel"), contract::kClipboardRows);
            rowTemplate = world.create("QuestionRow");
            // A scale other than 1, so the tests can see that each new row is reset and does not
            // keep the template's size.
            rowTemplate->transform().scale = {2, 2, 2};
            // Built before the label so that it becomes child 0 and the label child 1, the
            // positions the tests read.
            GameObject* marks = fixture::build(world, rowTemplate, contract::kRowMarks);
            world.create("Tick", marks);
            world.create("Cross", marks);
            fixture::build(world, rowTemplate, contract::kRowLabel)->add<engine::Label>("template");
            // Hidden like this, the template makes the active check on the rows meaningful: a copy
            // has to be switched on.
            rowTemplate->set_active(false);

            game = world.create("GameManager")->add<ZEV_GameManager>();
            for (int i = 0; i < 4; ++i) {
                GameObject* person = world.create("Person_" + std::to_string(i + 1));
                people.push_back(person->add<PeopleOwnBehavior>());
                game->investigationPeople.emplace_back(person);
            }
            // Level 0 is another crime scene; the stored index picks level 1.
            game->levelDataRef.levelInfos.push_back(level(false));
            game->levelDataRef.levelInfos.push_back(level(true));
            game->questionParentTransform = rows;
            game->questionParentInClipboard = rowTemplate;
            ui = world.create("UIManager")->add<ZEV_UIManager>();
        }
        world.step();
    }

    static LevelInfo level(bool current) {
        LevelInfo level;
        level.suspectsOfLevels = 3;
        for (int p = 0; p < 3; ++p) {
            peoples person;
            SelectionData selection;
            // The other level gives everyone two questions reading "elsewhere" with mark 1. Using
            // the wrong level would therefore show up in the texts, and in the row count for
            // persons 1 and 3.
            const size_t count = current ? kMarks[static_cast<size_t>(p)].size() : 2;
            for (size_t q = 0; q < count; ++q) {
                Question question;
                question.mainQuestion = current ? question_text(p, static_cast<int>(q)) : "elsewhere";
                person.questions.push_back(question);
                selectionQuestionData mark;
                mark.selectionQuestionStatus = current ? kMarks[static_cast<size_t>(p)][q] : 1;
                selection.selectionDataInfo.push_back(mark);
            }
            level.peoplesQuestion.push_back(person);
            level.selectionQuestionData.push_back(selection);
        }
        return level;
    }

    // Leaves out rows already marked for destruction, which would otherwise be counted until the
    // end of the frame.
    std::vector<GameObject*> live_rows() const {
        std::vector<GameObject*> out;
        for (size_t i = 0; i < rows->child_count(); ++i)
            if (!rows->child(i)->destroy_pending()) out.push_back(rows->child(i));
        return out;
    }
    void focus(int person) {
        // Has to be set before the call below, which takes the person from the interface manager
        // and has no parameter for it.
        ui->currentCamId = person;
        game->GetAndSetQuestionOnClipBoard();
    }
};

TEST(ClipboardRows, OneRowPerQuestionOfThePersonInFocusWithItsMark) {
    for (int person = 1; person <= 3; ++person) {
        SCOPED_TRACE(person);
        // A new scene for each person, so no rows from the previous one are left over.
        ClipboardScene scene;
        scene.focus(person);
        const std::vector<int>& marks = kMarks[static_cast<size_t>(person - 1)];
        const std::vector<GameObject*> rows = scene.live_rows();
        ASSERT_EQ(rows.size(), marks.size());
        for (size_t i = 0; i < rows.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_TRUE(rows[i]->active_self());
            EXPECT_EQ(rows[i]->parent(), scene.rows);
            EXPECT_FLOAT_EQ(rows[i]->transform().scale.x, 1.0f);
            EXPECT_FLOAT_EQ(rows[i]->transform().scale.z, 1.0f);
            EXPECT_EQ(rows[i]->child(1)->get<engine::Label>()->text(),
                      question_text(person - 1, static_cast<int>(i)));
            EXPECT_EQ(marks_of(rows[i]), expected_marks(marks[i]));
        }
        // The rows are copies; the template itself must stay hidden for the next rebuild.
        EXPECT_FALSE(scene.rowTemplate->active_self());
    }
}

TEST(ClipboardRows, ARebuildReplacesTheOldRowsAtTheEndOfTheFrame) {
    ClipboardScene scene;
    scene.focus(1);
    scene.world.step();
    ASSERT_EQ(scene.rows->child_count(), 4u);

    scene.focus(2);
    // Four rows of person 1 plus two of person 2 make six children until the step below removes
    // the first four.
    EXPECT_EQ(scene.rows->child_count(), 6u);  // the old four are still there, on their way out
    EXPECT_EQ(scene.live_rows().size(), 2u);
    scene.world.step();
    ASSERT_EQ(scene.rows->child_count(), 2u);
    EXPECT_EQ(scene.rows->child(0)->child(1)->get<engine::Label>()->text(), question_text(1, 0));
}

TEST(ClipboardRows, MarksRedrawnRightAfterARebuildGoOnTheNewRows) {
    ClipboardScene scene;
    scene.focus(2);
    scene.world.step();
    scene.focus(1);  // two rows of person 2 pending, four of person 1 new
    // Person index 0 counted from 0 is person 1; the catalogue marks change first.
    auto& info = scene.game->levelDataRef.levelInfos[1].selectionQuestionData[0].selectionDataInfo;
    // Against the stored marks 1, 2, 0, 3 the first three rows must visibly change. The last goes
    // from 3 to 0 and shows nothing either way.
    const std::vector<int> changed = {2, 1, 1, 0};
    for (size_t i = 0; i < info.size(); ++i) info[i].selectionQuestionStatus = changed[i];

    // The two pending rows still come first among the children. Counting them would put the first
    // two marks on rows about to vanish and shift the rest, so the redraw has to skip them.
    scene.game->SetSelectionQuestionStatusPeopleWise(0);
    const std::vector<GameObject*> rows = scene.live_rows();
    ASSERT_EQ(rows.size(), 4u);
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(marks_of(rows[i]), expected_marks(changed[i]));
    }
}

TEST(ClipboardRows, RedrawingCountsPersonsFromZero) {
    ClipboardScene scene;
    scene.focus(1);
    scene.world.step();
    // The rows on show belong to person 1. Their marks 1 and 2 become person 2's marks 2 and 0, so
    // the first row changes its mark and the second loses it.
    scene.game->SetSelectionQuestionStatusPeopleWise(1);  // person 2's two marks on the first two rows
    const std::vector<GameObject*> rows = scene.live_rows();
    EXPECT_EQ(marks_of(rows[0]), expected_marks(kMarks[1][0]));
    EXPECT_EQ(marks_of(rows[1]), expected_marks(kMarks[1][1]));
}

TEST(ClipboardRows, AnEmptyCatalogueLeavesTheRowsAsTheyWere) {
    ClipboardScene scene;
    scene.focus(1);
    scene.world.step();
    // With no level to read, the rebuild has to give up before it discards anything; otherwise the
    // four rows of person 1 would be gone.
    scene.game->levelDataRef.levelInfos.clear();
    scene.focus(2);
    scene.game->SetSelectionQuestionStatusPeopleWise(1);
    const std::vector<GameObject*> rows = scene.live_rows();
    ASSERT_EQ(rows.size(), 4u);
    for (size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(marks_of(rows[i]), expected_marks(kMarks[0][i]));
}

TEST(ClipboardMarks, EachValueShowsAtMostOneMark) {
    struct Case {
        int value;
        bool first;
        bool second;
    };
    // 3 and -1 stand for values without a mark of their own, which must clear both.
    const Case cases[] = {
        {0, false, false}, {1, true, false}, {2, false, true}, {3, false, false}, {-1, false, false}};
    ClipboardScene scene;
    GameObject* holder = scene.world.create("Marks");
    scene.world.create("Tick", holder);
    scene.world.create("Cross", holder);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        // Starts from the opposite mark, so the next call has to switch that one off as well as
        // set the new one.
        scene.game->SetQuestionsStatus(holder, c.value == 1 ? 2 : 1);  // something else first
        scene.game->SetQuestionsStatus(holder, c.value);
        EXPECT_EQ(holder->child(0)->active_self(), c.first);
        EXPECT_EQ(holder->child(1)->active_self(), c.second);
    }
}

TEST(AllInterrogated, OnlyWhenTheFirstThreePersonsAreDone) {
    struct Case {
        std::vector<bool> done;
        bool all;
    };
    // The second case has persons 1, 2 and 4 done, and the fourth does not make up for the third.
    // The fifth is complete although person 4 is not done.
    const Case cases[] = {
        {{false, false, false, false}, false}, {{true, true, false, true}, false},
        {{true, false, true, true}, false},    {{false, true, true, true}, false},
        {{true, true, true, false}, true},     {{true, true, true, true}, true},
    };
    for (size_t k = 0; k < std::size(cases); ++k) {
        SCOPED_TRACE(k);
        const Case& c = cases[k];
        ClipboardScene scene;
        // Set after the scene's first step, so the check has to read the flags at the time of the
        // call.
        for (size_t i = 0; i < c.done.size(); ++i) scene.people[i]->myInterrogation = c.done[i];
        EXPECT_EQ(scene.game->IsAllPeoplesInvestigationIsDoneOrNot(), c.all);
    }
}

}  // namespace
