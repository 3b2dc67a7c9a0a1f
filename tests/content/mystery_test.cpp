/*
 * Checks that each shipped mystery can be solved by reasoning alone, and that the checker refuses
 * broken ones with a useful location and message. The solution text is parsed first, then compared
 * with the level catalogue, while the solver turns a set of facts into a verdict. The shipped data
 * is tested as it stands. The later tests build a tiny level with three persons as JSON, change
 * one thing in it and look for the matching problem. The last test goes the other way, from the
 * words of an answer back to its facts.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/catalogue.hpp"
#include "content/game_scene/game_scene_builders.hpp"
#include "content/mystery.hpp"

using content::CatalogueProblem;
using namespace content::mystery;

namespace {

// Puts one problem on each line, starting with a line break so that the list reads well after a
// failure message. An empty list gives an empty string.
std::string describe(const std::vector<CatalogueProblem>& problems) {
    std::string out;
    for (const auto& p : problems) out += "\n  " + content::format_problem(p);
    return out;
}

// Returns the zero-based place of the first person flagged in the catalogue. With nobody flagged
// it returns the solver's own value for nobody, so the result can be compared directly with a
// verdict's culprit.
size_t guilty_person(const LevelInfo& level) {
    for (size_t p = 0; p < level.peoplesQuestion.size(); ++p)
        if (level.peoplesQuestion[p].dornavel) return p;
    return Verdict::kNobody;
}

TEST(ShippedMysteries, ReadWithoutProblemsAndPassTheCheck) {
    SolutionParse parsed = parse_solution(shipped_solution_text());
    EXPECT_TRUE(parsed.problems.empty()) << describe(parsed.problems);
    // The check runs even when parsing found problems, because the expectation above does not stop
    // the test. One run then reports both lists.
    auto problems = check_mysteries(content::shipped_catalogue(), parsed.solution);
    EXPECT_TRUE(problems.empty()) << describe(problems);
}

// The three properties, level by level, straight from the solver.
TEST(ShippedMysteries, AllTruthfulAnswersSingleOutTheGuiltyOneAndNoOnePersonsAnswersDo) {
    const LevelData catalogue = content::shipped_catalogue();
    const Solution& solution = shipped_solution();
    // Has to stop the test on a mismatch, since the loop uses one index for both lists and would
    // read past the end of a shorter catalogue.
    ASSERT_EQ(solution.levels.size(), catalogue.levelInfos.size());
    for (size_t l = 0; l < solution.levels.size(); ++l) {
        const Level& level = solution.levels[l];
        // The conflicts are looked at before the culprit, because facts that contradict each other
        // cannot support a verdict.
        const Verdict all = solve(level.crime, level.persons.size(), facts_of(level), level.persons);
        EXPECT_TRUE(all.conflicts.empty()) << "level " << l;
        ASSERT_TRUE(all.singled_out()) << "level " << l;
        EXPECT_EQ(all.culprit, guilty_person(catalogue.levelInfos[l])) << "level " << l;
        for (size_t p = 0; p < level.persons.size(); ++p) {
            // Only the facts are narrowed to those from person p. The solver still weighs all the
            // persons of the level, so a verdict here would mean that one talker gives the whole
            // case away.
            const Verdict alone = solve(level.crime, level.persons.size(), facts_of(level, p), level.persons);
            EXPECT_FALSE(alone.singled_out()) << "level " << l << ": " << level.persons[p] << " alone";
        }
    }
}

// The clues a level's solution asks about are the pictures its scene hides, in strip order.
TEST(ShippedMysteries, CluesAreThePicturesTheSceneHides) {
    const LevelData catalogue = content::shipped_catalogue();
    const Solution& solution = shipped_solution();
    for (size_t l = 0; l < solution.levels.size(); ++l) {
        std::vector<std::string> pictures = content::scene::clue_pictures_of(static_cast<int>(l));
        // Keeps no more pictures than the level has suspects, and the minimum stops resize from
        // padding with empty names. Five pictures and three suspects leave the first three; two
        // pictures and three suspects stay two.
        pictures.resize(
            std::min(pictures.size(), static_cast<size_t>(catalogue.levelInfos[l].suspectsOfLevels)));
        EXPECT_EQ(solution.levels[l].clues, pictures) << "level " << l;
    }
}

// --- small broken mysteries ---------------------------------------------------

// Three persons A, B and C, each asked "where" and "victim"; the crime was in
// the hall at nine and left one mark. Person answers are JSON lists of facts.
struct Mystery {
    // Each string is pasted into the JSON as it is, so it must be a complete list, with "[]" for
    // an answer that tells nothing. The guilty index counts from zero, so 2 means C.
    std::string a_where, b_where, c_where;
    size_t guilty = 2;
    std::string a_victim = R"([{"who":"A","motive":"money"}])";
};

// A clears B, B clears A: only C is left, and nobody's answers alone show it.
Mystery sound() {
    // The three strings fill the "where" answers of A, B and C in that order, and the other fields
    // keep their defaults. The crime was in the hall at 9, so being in the yard at 9 rules a
    // person out.
    return {R"([{"who":"B","was":"in the yard","at":"9"}])", R"([{"who":"A","was":"in the yard","at":"9"}])",
            "[]"};
}

// Builds one person's two answers, "where" first and "victim" second. The kind of the first can be
// renamed without touching its facts, which lets a test vary the question alone.
std::string person(const std::string& where, const std::string& victim, const char* where_kind = "where") {
    return std::string(R"([{"kind":")") + where_kind + R"(","facts":)" + where +
           R"(},{"kind":"victim","facts":)" + victim + "}]";
}

// Persons and answers are matched by position: answers/0 belongs to A, answers/1 to B and
// answers/2 to C. The locations expected further down rest on this order.
std::string solution_text(const Mystery& m, const char* b_where_kind = "where") {
    return std::string(R"({"levels":[{"persons":["A","B","C"],)") +
           R"("crime":{"place":"in the hall","at":"9","marks":["m"]},"clues":[],"answers":[)" +
           person(m.a_where, m.a_victim) + "," +
           person(m.b_where, R"([{"who":"B","motive":"love"}])", b_where_kind) + "," +
           person(m.c_where, R"([{"who":"C","motive":"envy"}])") + "]}]}";
}

// Builds the catalogue side to the same shape as the solution text: one level, three persons, two
// questions each. A different count would be reported as a problem of its own and blur the tests
// that look for something else.
LevelData catalogue_for(size_t guilty) {
    LevelData data;
    LevelInfo& level = data.levelInfos.emplace_back();
    level.levelNumber = 1;
    for (size_t p = 0; p < 3; ++p) {
        peoples& who = level.peoplesQuestion.emplace_back();
        who.dornavel = p == guilty;
        // Every question has the same two answers, so the words alone do not tell a person's
        // questions apart. The test of the facts heard depends on these exact texts.
        for (const char* q : {"Where were you?", "What was he to you?"})
            who.questions.push_back({0, q, {"The truth.", "A lie."}, 0});
        level.selectionQuestionData.emplace_back().selectionDataInfo.resize(2);
    }
    return data;
}

// Parse problems are returned at once and the catalogue check is skipped. A case therefore need
// not know which of the two stages finds its mistake.
std::vector<CatalogueProblem> check(const Mystery& m, const char* b_where_kind = "where") {
    SolutionParse parsed = parse_solution(solution_text(m, b_where_kind));
    if (!parsed.problems.empty()) return parsed.problems;
    return check_mysteries(catalogue_for(m.guilty), parsed.solution);
}

TEST(BrokenMysteries, TheSoundOneHasNoProblems) {
    auto problems = check(sound());
    EXPECT_TRUE(problems.empty()) << describe(problems);
}

// The location must match exactly, while the message needs only to contain the given part, so its
// remaining wording may change freely.
struct BrokenCase {
    const char* what;
    Mystery mystery;
    const char* location;
    const char* message;  // a part of the message
    const char* b_where_kind = "where";
};

TEST(BrokenMysteries, AreRejectedWithTheirLocation) {
    const Mystery ok = sound();
    // Every case starts from a fresh copy of the sound mystery, so changes never add up from one
    // case to the next.
    auto with = [&](auto change) {
        Mystery m = ok;
        change(m);
        return m;
    };
    // Paths count from zero but messages count persons from one, so C is index 2 in a path and
    // "person 3" in a message.
    const std::vector<BrokenCase> cases = {
        {"two persons singled out", with([](Mystery& m) {
             // Together the two answers place both B and C in the hall at 9 and give both the
             // mark, so the evidence fits two persons equally well.
             m.a_where = R"([{"who":"B","was":"in the hall","at":"9"},{"who":"C","had":"m"}])";
             m.b_where = R"([{"who":"C","was":"in the hall","at":"9"},{"who":"B","had":"m"}])";
         }),
         "mysteries.json#/levels/0/answers", "single out both B and C"},
        {"one person's answers alone are enough", with([](Mystery& m) {
             // A now rules out both A and B, so C is left over without B having said a word.
             m.a_where =
                 R"([{"who":"B","was":"in the yard","at":"9"},{"who":"A","was":"in the yard","at":"9"}])";
         }),
         "mysteries.json#/levels/0/answers/0", "A's answers alone single out C"},
        {"one person proves it alone", with([](Mystery& m) {
             // Here nobody needs to be ruled out: B puts C at the place and time of the crime and
             // also links C to its mark.
             m.b_where = R"([{"who":"C","was":"in the hall","at":"9"},{"who":"C","had":"m"}])";
         }),
         "mysteries.json#/levels/0/answers/1", "B's answers alone single out C"},
        {"the guilty flag disagrees", with([](Mystery& m) { m.guilty = 0; }),
         "/levelInfos/0/peoplesQuestion/0/dornavel",
         "is true but the truthful answers single out C (person 3)"},
        {"nobody singled out", with([](Mystery& m) { m.b_where = "[]"; }), "mysteries.json#/levels/0/answers",
         "single out nobody: A and C could each have done it"},
        {"answers that cannot all be true",
         with([](Mystery& m) { m.c_where = R"([{"who":"B","was":"in the kitchen","at":"9"}])"; }),
         "mysteries.json#/levels/0/answers", "contradict: B was both in the yard and in the kitchen at 9"},
        {"a person with nothing to hide", with([](Mystery& m) { m.a_victim = "[]"; }),
         "mysteries.json#/levels/0/answers/0", "gives A a motive"},
        {"a fact about a stranger",
         with([](Mystery& m) { m.c_where = R"([{"who":"Z","was":"in the yard","at":"9"}])"; }),
         "mysteries.json#/levels/0/answers/2/0/facts/0/who", "not one of the level's persons"},
        {"one person asked another kind of question", ok, "mysteries.json#/levels/0/answers/1",
         "B is asked seen, victim but A victim, where", "seen"},
    };
    for (const BrokenCase& c : cases) {
        const auto problems = check(c.mystery, c.b_where_kind);
        // One change may raise several problems, so it is enough that one of them has both the
        // right location and the right text.
        bool found = false;
        for (const CatalogueProblem& p : problems)
            found = found || (p.location == c.location && p.message.find(c.message) != std::string::npos);
        EXPECT_TRUE(found) << c.what << ": expected " << c.location << ": ..." << c.message << "..., got"
                           << describe(problems);
    }
}

TEST(BrokenMysteries, ASolutionThatDoesNotFitTheCatalogueIsReported) {
    SolutionParse parsed = parse_solution(solution_text(sound()));
    ASSERT_TRUE(parsed.problems.empty()) << describe(parsed.problems);
    LevelData catalogue = catalogue_for(2);
    // The second person loses a question before the level is copied, so both catalogue levels lack
    // it. The solution has only one level to compare, which is why a single problem about answers
    // is expected beside the one about the level count.
    catalogue.levelInfos[0].peoplesQuestion[1].questions.pop_back();
    catalogue.levelInfos.push_back(catalogue.levelInfos[0]);
    const auto problems = check_mysteries(catalogue, parsed.solution);
    ASSERT_EQ(problems.size(), 2u) << describe(problems);
    EXPECT_EQ(content::format_problem(problems[0]),
              "mysteries.json#/levels: solves 1 levels but the catalogue has 2");
    EXPECT_EQ(content::format_problem(problems[1]),
              "mysteries.json#/levels/0/answers/1: has 2 answers but B is asked 1 questions");
}

// What the bot learns from a trusted answer is found by the words it heard, and
// only the words of a truthful answer mean anything.
TEST(FactsHeard, AreTheFactsOfTheTruthfulAnswerWithThoseWords) {
    SolutionParse parsed = parse_solution(solution_text(sound()));
    const LevelData catalogue = catalogue_for(2);
    // Index 1 is B, whose first truthful answer places A in the yard. B's question about the
    // victim has the same words, yet exactly one fact is expected, so the motive must not be
    // added.
    const auto facts = facts_heard(parsed.solution, catalogue, 0, 1, "The truth.");
    ASSERT_EQ(facts.size(), 1u);
    EXPECT_EQ(describe(facts[0], parsed.solution.levels[0].persons), "A was in the yard at 9");
    EXPECT_TRUE(facts_heard(parsed.solution, catalogue, 0, 1, "A lie.").empty());
    // Person 7 and, below, level 3 do not exist here. Both must give an empty list rather than a
    // read outside the data.
    EXPECT_TRUE(facts_heard(parsed.solution, catalogue, 0, 7, "The truth.").empty());
    EXPECT_TRUE(facts_heard(parsed.solution, catalogue, 3, 1, "The truth.").empty());
}

}  // namespace
