/*
 * Pins the JSON form of the level catalogue: what to_json_text writes and what
 * level_data_from_json_text reads back. The tests start from one small catalogue, change single
 * fields of it, and compare either the exact text or the parsed data. The reader is expected to be
 * lenient inside the document, where a missing, mistyped or unknown key never fails the parse, and
 * strict about the document itself, which must be valid JSON with an object at its root. A parse
 * result carries both the data and an error text, so the tests check ok() before they look at the
 * data.
 */
#include <gtest/gtest.h>

#include <string>

#include "game/core/level_data.hpp"

namespace {

// One level with one person, one question and its mark; every value differs
// from its default so a dropped or swapped field shows.
LevelData small_catalogue() {
    Question q;
    q.questionStatus = 7;
    q.mainQuestion = "Where were you?";
    q.optionsOfQuestion = {"Home", "Out"};
    q.mainAnswer = 1;
    peoples p;
    p.questions = {q};
    p.dornavel = true;
    SelectionData s;
    // The braces fill the status first and the question text second. The text repeats the question
    // of the person above, as a mark refers to its question by its wording.
    s.selectionDataInfo = {{2, "Where were you?"}};
    LevelInfo l;
    l.levelNumber = 3;
    l.suspectsOfLevels = 4;
    l.peoplesQuestion = {p};
    l.selectionQuestionData = {s};
    LevelData d;
    d.levelInfos = {l};
    return d;
}

TEST(LevelDataJson, WritesEveryFieldInTableOrderCompact) {
    // The comparison is byte for byte, so a changed key order, an added space or a renamed key
    // fails here. Text already stored under the old form would be affected by such a change too.
    EXPECT_EQ(to_json_text(small_catalogue()),
              R"({"levelInfos":[{"levelNumber":3,"suspectsOfLevels":4,"peoplesQuestion":[{"questions":[)"
              R"({"questionStatus":7,"mainQuestion":"Where were you?","optionsOfQuestion":["Home","Out"],)"
              R"("mainAnswer":1}],"dornavel":true}],"selectionQuestionData":[{"selectionDataInfo":[)"
              R"({"selectionQuestionStatus":2,"selectionQuestion":"Where were you?"}]}]}]})");
}

TEST(LevelDataJson, DefaultRecordsWriteEmptyListsTextsAndZeros) {
    struct Case {
        const char* name;
        LevelData data;
        const char* text;
    };
    LevelData one_empty_level;
    one_empty_level.levelInfos.resize(1);
    // Starts as a copy of the empty level, then gets two persons: the first keeps an empty
    // question list, the second holds one question with nothing filled in. That shows the defaults
    // at both depths in one text.
    LevelData blank_person_and_question = one_empty_level;
    blank_person_and_question.levelInfos[0].peoplesQuestion.resize(2);
    blank_person_and_question.levelInfos[0].peoplesQuestion[1].questions.resize(1);
    blank_person_and_question.levelInfos[0].selectionQuestionData.resize(1);
    const Case cases[] = {
        {"empty catalogue", LevelData{}, R"({"levelInfos":[]})"},
        {"empty level", one_empty_level,
         R"({"levelInfos":[{"levelNumber":0,"suspectsOfLevels":0,"peoplesQuestion":[],)"
         R"("selectionQuestionData":[]}]})"},
        {"blank person and question", blank_person_and_question,
         R"({"levelInfos":[{"levelNumber":0,"suspectsOfLevels":0,"peoplesQuestion":[{"questions":[],)"
         R"("dornavel":false},{"questions":[{"questionStatus":0,"mainQuestion":"","optionsOfQuestion":[],)"
         R"("mainAnswer":0}],"dornavel":false}],"selectionQuestionData":[{"selectionDataInfo":[]}]}]})"},
    };
    // The case name is printed on a mismatch, since the line number is the same for all the cases.
    for (const Case& c : cases) EXPECT_EQ(to_json_text(c.data), c.text) << c.name;
}

TEST(LevelDataJson, RoundTripKeepsEveryValue) {
    LevelData d = small_catalogue();
    d.levelInfos.push_back(d.levelInfos[0]);
    // The reference is taken after push_back, because growing the vector can move its elements and
    // would leave an earlier reference dangling.
    LevelInfo& second = d.levelInfos[1];
    // The smallest 32-bit value is written as a subtraction because 2147483648 does not fit an
    // int, so negating that literal would not give an int constant.
    second.levelNumber = -2147483647 - 1;
    second.suspectsOfLevels = 2147483647;
    second.peoplesQuestion[0].dornavel = false;
    // Covers the characters JSON must escape (quote, backslash, tab) and characters beyond ASCII,
    // which take two and three bytes in UTF-8.
    second.peoplesQuestion[0].questions[0].mainQuestion = "Quote \" backslash \\ tab \t caf\u00e9 \u2022";
    // An empty option has to survive as an entry of its own; if it were dropped, the later options
    // would move down and mainAnswer would point at another one.
    second.peoplesQuestion[0].questions[0].optionsOfQuestion = {"", "line\nbreak", "three"};

    const std::string text = to_json_text(d);
    LevelDataParse back = level_data_from_json_text(text);
    ASSERT_TRUE(back.ok()) << back.error;
    EXPECT_EQ(back.data, d);
    // Writing the parsed data again must give the same text, so a catalogue can be loaded and
    // stored repeatedly without drifting.
    EXPECT_EQ(to_json_text(back.data), text);
}

TEST(LevelDataJson, MissingKeysLeaveDefaults) {
    struct Case {
        const char* name;
        const char* text;
        LevelData expected;
    };
    // Each expected value is the full catalogue with just the left-out fields put back to their
    // defaults. A missing key must therefore leave its neighbours untouched.
    LevelData guilty_missing = small_catalogue();
    guilty_missing.levelInfos[0].peoplesQuestion[0].dornavel = false;
    LevelData answers_missing = small_catalogue();
    answers_missing.levelInfos[0].peoplesQuestion[0].questions[0].optionsOfQuestion.clear();
    answers_missing.levelInfos[0].peoplesQuestion[0].questions[0].mainAnswer = 0;
    // Here the defaults reach further: with only levelNumber given, the number of suspects stays 0
    // and both lists stay empty.
    LevelData level_only_number;
    level_only_number.levelInfos.resize(1);
    level_only_number.levelInfos[0].levelNumber = 9;
    const Case cases[] = {
        {"no dornavel",
         R"({"levelInfos":[{"levelNumber":3,"suspectsOfLevels":4,"peoplesQuestion":[{"questions":[)"
         R"({"questionStatus":7,"mainQuestion":"Where were you?","optionsOfQuestion":["Home","Out"],)"
         R"("mainAnswer":1}]}],"selectionQuestionData":[{"selectionDataInfo":[)"
         R"({"selectionQuestionStatus":2,"selectionQuestion":"Where were you?"}]}]}]})",
         guilty_missing},
        {"no answers and no main answer",
         R"({"levelInfos":[{"levelNumber":3,"suspectsOfLevels":4,"peoplesQuestion":[{"questions":[)"
         R"({"questionStatus":7,"mainQuestion":"Where were you?"}],"dornavel":true}],)"
         R"("selectionQuestionData":[{"selectionDataInfo":[)"
         R"({"selectionQuestionStatus":2,"selectionQuestion":"Where were you?"}]}]}]})",
         answers_missing},
        {"level with only its number", R"({"levelInfos":[{"levelNumber":9}]})", level_only_number},
        {"empty root", "{}", LevelData{}},
    };
    for (const Case& c : cases) {
        LevelDataParse parsed = level_data_from_json_text(c.text);
        ASSERT_TRUE(parsed.ok()) << c.name << ": " << parsed.error;
        EXPECT_EQ(parsed.data, c.expected) << c.name << " read as " << to_json_text(parsed.data);
    }
}

TEST(LevelDataJson, ValuesOfTheWrongTypeKeepTheDefault) {
    struct Case {
        const char* name;
        const char* text;
        // What the one level reads as, compared through its stored form.
        const char* level;
    };
    // A wrong value costs only its own field. In the integer case "3" is not converted, 2.5 is not
    // rounded, true does not become 1, and 4294967296, which is 2 to the power 32, does not fit
    // the field, so all four read as 0. List elements keep their place: in ["a",3,"c"] the 3
    // becomes an empty text, so mainAnswer 2 still means "c".
    const Case cases[] = {
        {"text for a boolean", R"({"levelInfos":[{"peoplesQuestion":[{"questions":[],"dornavel":"yes"}]}]})",
         R"({"levelNumber":0,"suspectsOfLevels":0,"peoplesQuestion":[{"questions":[],"dornavel":false}],)"
         R"("selectionQuestionData":[]})"},
        {"number for a boolean", R"({"levelInfos":[{"peoplesQuestion":[{"dornavel":1}]}]})",
         R"({"levelNumber":0,"suspectsOfLevels":0,"peoplesQuestion":[{"questions":[],"dornavel":false}],)"
         R"("selectionQuestionData":[]})"},
        {"text, fraction, boolean and overflow for integers",
         R"({"levelInfos":[{"levelNumber":"3","suspectsOfLevels":2.5,"peoplesQuestion":[{"questions":[)"
         R"({"questionStatus":true,"mainAnswer":4294967296}]}]}]})",
         R"({"levelNumber":0,"suspectsOfLevels":0,"peoplesQuestion":[{"questions":[{"questionStatus":0,)"
         R"("mainQuestion":"","optionsOfQuestion":[],"mainAnswer":0}],"dornavel":false}],)"
         R"("selectionQuestionData":[]})"},
        {"number for a text and text for a list",
         R"({"levelInfos":[{"peoplesQuestion":[{"questions":[{"mainQuestion":5,"optionsOfQuestion":"Home",)"
         R"("mainAnswer":1}]}]}]})",
         R"({"levelNumber":0,"suspectsOfLevels":0,"peoplesQuestion":[{"questions":[{"questionStatus":0,)"
         R"("mainQuestion":"","optionsOfQuestion":[],"mainAnswer":1}],"dornavel":false}],)"
         R"("selectionQuestionData":[]})"},
        {"wrong list elements keep their positions",
         R"({"levelInfos":[{"peoplesQuestion":[7,{"dornavel":true}],"selectionQuestionData":[)"
         R"({"selectionDataInfo":[null,{"selectionQuestionStatus":1,"selectionQuestion":[]}]}]}]})",
         R"({"levelNumber":0,"suspectsOfLevels":0,"peoplesQuestion":[{"questions":[],"dornavel":false},)"
         R"({"questions":[],"dornavel":true}],"selectionQuestionData":[{"selectionDataInfo":[)"
         R"({"selectionQuestionStatus":0,"selectionQuestion":""},)"
         R"({"selectionQuestionStatus":1,"selectionQuestion":""}]}]})"},
        {"answer of the wrong type keeps its index",
         R"({"levelInfos":[{"peoplesQuestion":[{"questions":[{"optionsOfQuestion":["a",3,"c"],)"
         R"("mainAnswer":2}]}]}]})",
         R"({"levelNumber":0,"suspectsOfLevels":0,"peoplesQuestion":[{"questions":[{"questionStatus":0,)"
         R"("mainQuestion":"","optionsOfQuestion":["a","","c"],"mainAnswer":2}],"dornavel":false}],)"
         R"("selectionQuestionData":[]})"},
    };
    for (const Case& c : cases) {
        LevelDataParse parsed = level_data_from_json_text(c.text);
        ASSERT_TRUE(parsed.ok()) << c.name << ": " << parsed.error;
        // Has to stop the test on failure, as the comparison below is about exactly one level.
        ASSERT_EQ(parsed.data.levelInfos.size(), 1u) << c.name;
        LevelData only;
        only.levelInfos = parsed.data.levelInfos;
        // The expected text holds just the level, so the root object is wrapped around it here.
        // The std::string is needed because two character pointers cannot be added.
        EXPECT_EQ(to_json_text(only), std::string(R"({"levelInfos":[)") + c.level + "]}") << c.name;
    }
    // A levelInfos of the wrong type follows the same rule as any other field: the parse succeeds
    // and the list stays at its default, empty.
    for (const char* text : {R"({"levelInfos":{}})", R"({"levelInfos":"none"})", R"({"levelInfos":null})"}) {
        LevelDataParse parsed = level_data_from_json_text(text);
        EXPECT_TRUE(parsed.ok()) << text;
        EXPECT_TRUE(parsed.data.levelInfos.empty()) << text;
    }
}

TEST(LevelDataJson, UnknownKeysAreIgnored) {
    const std::string known = to_json_text(small_catalogue());
    // Extra keys sit at every depth, from the root down to a single mark, with scalar, object,
    // list and null values. The near miss "dornaval" comes after the real key and is false, so a
    // loose name match would overwrite the true before it.
    const char* text =
        R"({"version":2,"levelInfos":[{"story":"x","levelNumber":3,"suspectsOfLevels":4,"peoplesQuestion":[)"
        R"({"name":"Rosa","questions":[{"questionStatus":7,"mainQuestion":"Where were you?",)"
        R"("hint":{"a":[1]},)"
        R"("optionsOfQuestion":["Home","Out"],"mainAnswer":1}],"dornavel":true,"dornaval":false}],)"
        R"("selectionQuestionData":[{"selectionDataInfo":[{"selectionQuestionStatus":2,)"
        R"("selectionQuestion":"Where were you?","extra":null}],"more":1}]}],"trailer":[]})";
    LevelDataParse parsed = level_data_from_json_text(text);
    ASSERT_TRUE(parsed.ok()) << parsed.error;
    EXPECT_EQ(to_json_text(parsed.data), known);
}

TEST(LevelDataJson, DocumentsThatAreNotACatalogueObjectAreErrors) {
    // Covers empty and cut-off text, text that is no JSON at all, and valid JSON whose root is a
    // list, text, number or null instead of an object.
    const char* cases[] = {"", "{", R"({"levelInfos":[)", "not json", "[]", R"("text")", "42", "null"};
    for (const char* text : cases) {
        LevelDataParse parsed = level_data_from_json_text(text);
        EXPECT_FALSE(parsed.ok()) << '"' << text << '"';
        // A failed parse hands back no levels, so a caller never sees a half-read catalogue.
        EXPECT_TRUE(parsed.data.levelInfos.empty()) << text;
    }
    // The stray comma is on the second line of the text, and the message has to say so for the
    // mistake to be found in a long document.
    LevelDataParse broken = level_data_from_json_text("{\n  \"levelInfos\": [,]\n}");
    EXPECT_NE(broken.error.find("line 2"), std::string::npos) << broken.error;
}

}  // namespace
