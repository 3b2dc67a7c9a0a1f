/*
 * Checks the shipped level catalogue, then the checker itself. The first tests read the shipped
 * text, compare it with its stored form and walk through the shape of its levels. The later ones
 * mostly break a fresh copy in one way, turn it back into text and give it to check_catalogue,
 * which lists problems by location, and to why_not_playable, whose text is empty when the game can
 * play the levels. The broken cases build on the shipped levels, so an edit to those can change
 * which problems a case gives.
 */
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "content/catalogue.hpp"
#include "content/catalogue_check.hpp"
#include "content/scene_constants.hpp"
#include "engine/json.hpp"

using content::CatalogueProblem;
using engine::Json;

namespace {

// Gives "" for no problems. Otherwise each problem starts on a new line, so the list reads well
// after a failed expectation's own text.
std::string describe(const std::vector<CatalogueProblem>& problems) {
    std::string out;
    for (const auto& p : problems) out += "\n  " + content::format_problem(p);
    return out;
}

// Parses again on each call, so a case may change its document freely. The result is used
// unchecked: the shipped text has to be valid JSON.
Json shipped_json() {
    return *engine::parse_json(content::shipped_catalogue_text()).value;
}

TEST(ShippedCatalogue, PassesTheCheck) {
    // The two checks differ in reach: this one asks whether the levels can be played to the end,
    // the next also reports lesser faults such as a misspelt key.
    EXPECT_EQ(content::why_not_playable(content::shipped_catalogue_text()), "");
    auto problems = content::check_catalogue(content::shipped_catalogue_text());
    EXPECT_TRUE(problems.empty()) << describe(problems);
}

TEST(ShippedCatalogue, IsTheTextOfTheFileReadAsRecords) {
    LevelDataParse parsed = level_data_from_json_text(content::shipped_catalogue_text());
    ASSERT_TRUE(parsed.ok()) << parsed.error;
    EXPECT_EQ(content::shipped_catalogue(), parsed.data);
    // Its stored form reads back to the same catalogue.
    EXPECT_EQ(level_data_from_json_text(to_json_text(parsed.data)).data, parsed.data);
}

// Every start after the first finds the shipped catalogue's stored copy and plays it without
// reading or checking it: that is exact only if reading and checking it give what the game holds.
TEST(ShippedCatalogue, ItsStoredCopyReadsAsItAndPassesTheCheck) {
    const std::string& stored = content::shipped_catalogue_stored_text();
    EXPECT_EQ(stored, to_json_text(content::shipped_catalogue()));
    LevelDataParse parsed = level_data_from_json_text(stored);
    ASSERT_TRUE(parsed.ok()) << parsed.error;
    EXPECT_EQ(parsed.data, content::shipped_catalogue());
    EXPECT_EQ(content::why_not_playable(stored), "");
}

// A text is known only if it is the shipped copy and the game also holds the shipped catalogue.
// The cases break one half at a time, then both.
TEST(ShippedCatalogue, OnlyItsOwnStoredCopyIsKnownWithoutReading) {
    const std::string& stored = content::shipped_catalogue_stored_text();
    const LevelData& shipped = content::shipped_catalogue();
    LevelData reworded = shipped;
    // One added character in one question is enough to make this another catalogue, so the shipped
    // copy must not be taken for it.
    reworded.levelInfos[2].peoplesQuestion[1].questions[0].mainQuestion += "?";
    std::string edited = stored;
    // Swaps one letter and keeps the length, so comparing sizes would not notice the edit. The
    // stored text has to contain "Where", as the result of find is used as an index unchecked.
    edited[edited.find("Where")] = 'w';
    struct Case {
        const char* what;
        std::string text;
        // A reference, so the catalogues named in the cases must stay alive and unchanged until
        // the loop is done.
        const LevelData& held;
        bool known;
    };
    const Case cases[] = {
        {"the shipped catalogue's own copy", stored, shipped, true},
        {"a copy edited by hand", edited, shipped, false},
        {"a copy with a level less", to_json_text(LevelData{{shipped.levelInfos.begin(), shipped.levelInfos.end() - 1}}),
         shipped, false},
        {"the shipped copy while the game holds another catalogue", stored, reworded, false},
        {"that other catalogue's own copy", to_json_text(reworded), reworded, false},
        {"nothing", "", shipped, false},
    };
    for (const Case& c : cases) EXPECT_EQ(content::is_stored_shipped_catalogue(c.text, c.held), c.known) << c.what;
}

// The shape the shipped levels are written to, beyond what the game needs.
TEST(ShippedCatalogue, OneLevelPerCrimeSceneWithThreePersonsAndOneGuilty) {
    const LevelData d = content::shipped_catalogue();
    // Stops the test on a mismatch, because the loop below uses the level's index to look up
    // kCluePictures.
    ASSERT_EQ(d.levelInfos.size(), size_t{content::kCrimeScenes});
    std::set<std::string> questions_seen;
    for (size_t l = 0; l < d.levelInfos.size(); ++l) {
        const LevelInfo& level = d.levelInfos[l];
        // Level numbers count from 1 and indexes from 0: the level at index 0 has number 1.
        EXPECT_EQ(level.levelNumber, int(l) + 1);
        EXPECT_GE(level.suspectsOfLevels, 3) << "level " << l;
        EXPECT_LE(level.suspectsOfLevels, content::kCluePictures[l]) << "level " << l;
        EXPECT_LE(level.suspectsOfLevels, content::kSuspectSlots) << "level " << l;
        // Both lists must have three entries before the inner loop indexes them with 0 to 2.
        ASSERT_EQ(level.peoplesQuestion.size(), 3u);
        ASSERT_EQ(level.selectionQuestionData.size(), 3u);
        int guilty = 0;
        for (size_t p = 0; p < 3; ++p) {
            const peoples& person = level.peoplesQuestion[p];
            guilty += person.dornavel ? 1 : 0;
            EXPECT_GE(person.questions.size(), 3u) << "level " << l << " person " << p;
            EXPECT_LE(person.questions.size(), 4u) << "level " << l << " person " << p;
            const auto& marks = level.selectionQuestionData[p].selectionDataInfo;
            // Marks and questions are paired by position, so the sizes must agree before marks[q]
            // is read.
            ASSERT_EQ(marks.size(), person.questions.size()) << "level " << l << " person " << p;
            for (size_t q = 0; q < person.questions.size(); ++q) {
                const Question& question = person.questions[q];
                EXPECT_GE(question.optionsOfQuestion.size(), 2u) << question.mainQuestion;
                EXPECT_LE(question.optionsOfQuestion.size(), 4u) << question.mainQuestion;
                EXPECT_EQ(marks[q].selectionQuestion, question.mainQuestion);
                EXPECT_EQ(marks[q].selectionQuestionStatus, 0);
                EXPECT_EQ(question.questionStatus, 0);
                // A set drops repeats: the answers "Yes", "No", "Yes" would leave 2 entries
                // against 3 in the list.
                std::set<std::string> answers(question.optionsOfQuestion.begin(),
                                              question.optionsOfQuestion.end());
                EXPECT_EQ(answers.size(), question.optionsOfQuestion.size())
                    << "a repeated answer makes a lie read like the truth: " << question.mainQuestion;
            }
        }
        EXPECT_EQ(guilty, 1) << "level " << l;
    }
}

// A change to the shipped document and the problems it must give, by location.
struct Broken {
    const char* name;
    std::function<void(Json&)> change;
    // The full list in the order the checker reports it. A location appears twice when two rules
    // fail there.
    std::vector<std::string> locations;
    std::string words;  // part of the first problem's message
};

// This and the two helpers below return references into the document, so assigning to the result
// edits the document itself. The indexes count from 0.
Json& person(Json& d, int level, int p) {
    return d["levelInfos"][size_t(level)]["peoplesQuestion"][size_t(p)];
}
Json& question(Json& d, int level, int p, int q) {
    return person(d, level, p)["questions"][size_t(q)];
}
// Entry p holds the clipboard marks for the person at the same index in peoplesQuestion.
Json& marks(Json& d, int level, int p) {
    return d["levelInfos"][size_t(level)]["selectionQuestionData"][size_t(p)]["selectionDataInfo"];
}
// The person of a level who is guilty in the shipped catalogue.
int guilty_of(const Json& d, int level) {
    const Json& people = d["levelInfos"][size_t(level)]["peoplesQuestion"];
    for (size_t p = 0; p < people.size(); ++p)
        if (people[p]["dornavel"].get<bool>()) return int(p);
    // As an index for person() this would turn into a huge number. The cases therefore ask for the
    // guilty one while the document is still unchanged.
    return -1;
}
// Guilty at 0 gives 1, guilty at 1 or 2 gives 0, so the result is never the guilty person as long
// as the level has two or more.
int innocent_of(const Json& d, int level) {
    return guilty_of(d, level) == 0 ? 1 : 0;
}

TEST(CatalogueCheck, FindsEachBrokenInvariantAtItsLocation) {
    // Locations are JSON pointers with indexes from 0, where "/" in a key is written ~1 and "~" is
    // written ~0, so a/b~c becomes /a~1b~0c. Messages may count from 1: "person 3" is the entry at
    // index 2. An answer index of 3 with 3 answers is one too many, as 0 to 2 are valid. Some
    // single changes break two rules: a guilty flag written as text has the wrong type and also
    // leaves nobody guilty, so two locations are expected.
    const std::vector<Broken> cases = {
        {"answer index past the answers",
         [](Json& d) { question(d, 2, 1, 0)["mainAnswer"] = 3; },
         {"/levelInfos/2/peoplesQuestion/1/questions/0/mainAnswer"},
         "is 3 but optionsOfQuestion has 3 answers"},
        {"negative answer index",
         [](Json& d) { question(d, 0, 0, 1)["mainAnswer"] = -1; },
         {"/levelInfos/0/peoplesQuestion/0/questions/1/mainAnswer"},
         "is -1"},
        {"no answers",
         [](Json& d) { question(d, 1, 2, 0)["optionsOfQuestion"] = Json::array(); },
         {"/levelInfos/1/peoplesQuestion/2/questions/0/optionsOfQuestion"},
         "is empty"},
        {"a crime scene without its level",
         [](Json& d) { d["levelInfos"].erase(3); },
         {"/levelInfos"},
         "has " + std::to_string(content::kCrimeScenes - 1) + " levels but there are " +
             std::to_string(content::kCrimeScenes) + " crime scenes"},
        {"two persons",
         [](Json& d) { d["levelInfos"][2]["peoplesQuestion"].erase(2); },  // an innocent, the last one
         {"/levelInfos/2/peoplesQuestion"},
         "has 2 persons; a level has exactly 3"},
        {"clipboard marks for two persons",
         [](Json& d) { d["levelInfos"][0]["selectionQuestionData"].erase(2); },
         {"/levelInfos/0/selectionQuestionData"},
         "has 2 entries"},
        {"fewer marks than questions",
         [](Json& d) { marks(d, 3, 2).erase(0); },
         {"/levelInfos/3/selectionQuestionData/2/selectionDataInfo"},
         "but person 3 has 4 questions"},
        {"more suspects than clue pictures",
         [](Json& d) { d["levelInfos"][0]["suspectsOfLevels"] = content::kCluePictures[0] + 1; },
         {"/levelInfos/0/suspectsOfLevels"},
         "but crime scene 0 has"},
        {"more suspects than strip slots and clue pictures",
         [](Json& d) { d["levelInfos"][3]["suspectsOfLevels"] = content::kSuspectSlots + 1; },
         {"/levelInfos/3/suspectsOfLevels", "/levelInfos/3/suspectsOfLevels"},
         "but the suspect strip has 5 slots"},
        {"no suspect to collect",
         [](Json& d) { d["levelInfos"][2]["suspectsOfLevels"] = 0; },
         {"/levelInfos/2/suspectsOfLevels"},
         "at least one suspect"},
        {"nobody guilty",
         [](Json& d) { person(d, 1, guilty_of(d, 1))["dornavel"] = false; },
         {"/levelInfos/1/peoplesQuestion"},
         "no person with dornavel true"},
        {"two guilty",
         [](Json& d) { person(d, 2, innocent_of(d, 2))["dornavel"] = true; },
         {"/levelInfos/2/peoplesQuestion"},
         "has 2 persons with dornavel true"},
        {"guilty flag written as text",
         [](Json& d) { person(d, 0, guilty_of(d, 0))["dornavel"] = "true"; },
         {"/levelInfos/0/peoplesQuestion/2/dornavel", "/levelInfos/0/peoplesQuestion"},
         "must be true or false"},
        {"missing guilty flag of an innocent",
         [](Json& d) { person(d, 0, 0).erase("dornavel"); },
         {"/levelInfos/0/peoplesQuestion/0/dornavel"},
         "is missing; the game would read false"},
        {"misspelt key",
         [](Json& d) {
             // The value moves to the wrong key, which gives two problems: the right key is
             // missing and the wrong one is unknown. The person must be an innocent, or the level
             // would also have nobody guilty.
             Json& p = person(d, 3, 1);
             p["dornaval"] = p["dornavel"];
             p.erase("dornavel");
         },
         {"/levelInfos/3/peoplesQuestion/1/dornavel", "/levelInfos/3/peoplesQuestion/1/dornaval"},
         "is missing"},
        {"key needing escapes",
         [](Json& d) { d["a/b~c"] = 1; },
         {"/a~1b~0c"},
         "is not a key of the catalogue"},
        {"answer index as text",
         [](Json& d) { question(d, 1, 0, 2)["mainAnswer"] = "0"; },
         {"/levelInfos/1/peoplesQuestion/0/questions/2/mainAnswer"},
         "must be a whole number"},
        {"blank question",
         [](Json& d) { question(d, 2, 2, 1)["mainQuestion"] = "  "; },
         {"/levelInfos/2/peoplesQuestion/2/questions/1/mainQuestion"},
         "blank question"},
        {"answers that are not texts",
         [](Json& d) {
             // Two faults in one list, a number and an empty text, show that checking goes on
             // after the first bad answer. The question needs at least three answers for this.
             question(d, 0, 2, 0)["optionsOfQuestion"][1] = 7;
             question(d, 0, 2, 0)["optionsOfQuestion"][2] = "";
         },
         {"/levelInfos/0/peoplesQuestion/2/questions/0/optionsOfQuestion/1",
          "/levelInfos/0/peoplesQuestion/2/questions/0/optionsOfQuestion/2"},
         "must be a text"},
        {"a person without questions",
         [](Json& d) {
             // The marks are emptied too, so that both counts are 0 and agree. With the marks left
             // in place the differing counts would be a second problem.
             person(d, 1, 1)["questions"] = Json::array();
             marks(d, 1, 1) = Json::array();
         },
         {"/levelInfos/1/peoplesQuestion/1/questions"},
         "at least one question"},
        {"a mark set before play",
         [](Json& d) { marks(d, 2, 0)[1]["selectionQuestionStatus"] = 1; },
         {"/levelInfos/2/selectionQuestionData/0/selectionDataInfo/1/selectionQuestionStatus"},
         "start at 0"},
        {"a level that is not an object",
         [](Json& d) { d["levelInfos"][1] = 5; },
         {"/levelInfos/1"},
         "must be an object"},
        {"levels not a list",
         [](Json& d) { d["levelInfos"] = Json::object(); },
         {"/levelInfos"},
         "must be a list"},
    };
    // What the game could not play to the end: in place of such a stored copy it plays its own catalogue.
    const std::set<std::string> unplayable = {
        "a crime scene without its level",
        "two persons",
        "more suspects than clue pictures",
        "more suspects than strip slots and clue pictures",
        "no suspect to collect",
        "nobody guilty",
        "guilty flag written as text",  // read as false: nobody guilty
        "a person without questions",
        "a level that is not an object",
        "levels not a list",
    };
    for (const Broken& c : cases) {
        Json d = shipped_json();
        c.change(d);
        const std::string why = content::why_not_playable(engine::dump_compact(d));
        // Compares two yes-or-no results, so it fails both for an unplayable case that gets no
        // reason and for a playable one that gets one. The set refers to cases by name: an
        // unplayable case renamed only in the table fails here.
        EXPECT_EQ(!why.empty(), unplayable.count(c.name) == 1) << c.name << ": " << why;
        auto problems = content::check_catalogue(engine::dump_compact(d));
        std::vector<std::string> locations;
        for (const auto& p : problems) locations.push_back(p.location);
        // Compares the whole list, so a missing problem, an extra one or a changed order fails the
        // case.
        EXPECT_EQ(locations, c.locations) << c.name << describe(problems);
        // A failed expectation does not stop the test, so an empty list can reach this point, and
        // problems[0] must not be read then.
        if (!problems.empty()) {
            EXPECT_NE(problems[0].message.find(c.words), std::string::npos) << c.name << describe(problems);
        }
    }
}

TEST(CatalogueCheck, DocumentsThatAreNoCatalogue) {
    struct Case {
        const char* text;
        const char* words;
    };
    const Case cases[] = {
        {"{\n  \"levelInfos\": [\n    {,}\n  ]\n}", "line 3, column 6"},
        {"", "not valid JSON"},
        {"[]", "must be a JSON object"},
        {"{}", "is missing"},
    };
    for (const Case& c : cases) {
        auto problems = content::check_catalogue(c.text);
        // One fault ends the check for these texts, so a single problem is expected. The test
        // stops otherwise, since problems[0] is read next.
        ASSERT_EQ(problems.size(), 1u) << c.text << describe(problems);
        // With nothing to play, the reason given is the very same line that the full check prints.
        EXPECT_EQ(content::why_not_playable(c.text), content::format_problem(problems[0])) << c.text;
        EXPECT_NE(problems[0].message.find(c.words), std::string::npos) << c.text << describe(problems);
        // Only {} is an object that lacks a key, so only it has a location. The others concern the
        // whole document and leave it empty, which format_problem prints as "document". The words
        // are made a std::string because comparing two char pointers would compare addresses.
        EXPECT_EQ(problems[0].location, std::string(c.words) == "is missing" ? "/levelInfos" : "") << c.text;
    }
    EXPECT_EQ(content::format_problem({"", "not valid JSON"}), "document: not valid JSON");
    EXPECT_EQ(content::format_problem({"/levelInfos", "must be a list"}), "/levelInfos: must be a list");
}

TEST(CatalogueCheck, CountsComeFromTheCaller) {
    const std::string text(content::shipped_catalogue_text());
    // One scene more than there are levels gives a single problem for the whole list, not one for
    // each level.
    auto more_scenes = content::check_catalogue(text, content::kCrimeScenes + 1);
    ASSERT_EQ(more_scenes.size(), 1u) << describe(more_scenes);
    EXPECT_EQ(more_scenes[0].location, "/levelInfos");

    // A strip of two slots is too short for every level.
    auto short_strip = content::check_catalogue(text, content::kCrimeScenes, 2);
    // The shipped levels ask for at least 3 suspects each, which is more than 2 slots, so there is
    // one problem per level, in level order.
    ASSERT_EQ(short_strip.size(), size_t{content::kCrimeScenes}) << describe(short_strip);
    for (size_t l = 0; l < short_strip.size(); ++l)
        EXPECT_EQ(short_strip[l].location, "/levelInfos/" + std::to_string(l) + "/suspectsOfLevels");

    // Only scene 1 lacks clue pictures; levels past the given counts are not checked for them.
    const std::array<int, 2> clues = {content::kCluePictures[0], 1};
    // Level 0 keeps its real count and passes. Level 1 has at least 3 suspects against 1 picture
    // and is reported. The levels from index 2 on have no entry in the array and give no problem.
    auto few_clues = content::check_catalogue(text, content::kCrimeScenes, content::kSuspectSlots, clues);
    ASSERT_EQ(few_clues.size(), 1u) << describe(few_clues);
    EXPECT_EQ(few_clues[0].location, "/levelInfos/1/suspectsOfLevels");
}

}  // namespace
