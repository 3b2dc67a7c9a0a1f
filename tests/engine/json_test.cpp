#include <gtest/gtest.h>

#include "engine/json.hpp"

using engine::Json;

TEST(Json, KeepsFieldOrderAndDumpsCompact) {
    Json level;
    level["levelNumber"] = 1;
    level["suspectsOfLevels"] = 3;
    level["peoplesQuestion"] = Json::array({Json{{"questions", Json::array()}, {"dornavel", true}}});
    level["selectionQuestionData"] = Json::array();
    EXPECT_EQ(engine::dump_compact(level),
              R"({"levelNumber":1,"suspectsOfLevels":3,"peoplesQuestion":[{"questions":[],"dornavel":true}],)"
              R"("selectionQuestionData":[]})");
    auto back = engine::parse_json(engine::dump_compact(level));
    ASSERT_TRUE(back);
    EXPECT_EQ(back.value->begin().key(), "levelNumber");
    EXPECT_EQ(*back.value, level);
}

// The position is that of the last character the parser read before it gave up.
TEST(Json, BrokenDocumentsReportWhereTheyBreak) {
    struct Case {
        const char* text;
        size_t line, column;
    } cases[] = {
        {"{\"a\":1,}", 1, 8},
        {"{\n  \"a\": [1, 2\n}", 3, 1},
        {"", 1, 1},
        {"{\"a\": tru}", 1, 10},
        {"{\"a\":1} trailing", 1, 11},
        // Beyond the range of a double: the place of the number itself.
        {"{\"a\":\n -1e400}", 2, 2},
        {"[1e309]", 1, 2},
    };
    for (const auto& c : cases) {
        auto r = engine::parse_json(c.text);
        ASSERT_FALSE(r) << c.text;
        ASSERT_TRUE(r.error);
        EXPECT_EQ(r.error->line, c.line) << c.text << " -> " << r.error->message;
        EXPECT_EQ(r.error->column, c.column) << c.text << " -> " << r.error->message;
        EXPECT_NE(r.error->message.find("line " + std::to_string(c.line)), std::string::npos);
    }
}

TEST(Json, InvalidUtf8IsReplacedWhenDumping) {
    Json j = {{"text", std::string("caf\xC3", 4)}};
    std::string out = engine::dump_compact(j);
    EXPECT_NE(out.find("\xEF\xBF\xBD"), std::string::npos);
}
