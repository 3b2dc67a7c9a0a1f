/*
 * Pins down how the engine's JSON helpers write, parse and convert values. Documents go through
 * dump_compact and parse_json and must come back equal, while broken ones must give an error with
 * a line and column counted from 1. Number conversion is checked at the edges of int32 and float,
 * where a value that does not fit gives an empty optional.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/json.hpp"

using engine::Json;

TEST(Json, KeepsFieldOrderAndDumpsCompact) {
    Json level;
    level["levelNumber"] = 1;
    level["suspectsOfLevels"] = 3;
    level["peoplesQuestion"] = Json::array({Json{{"questions", Json::array()}, {"dornavel", true}}});
    level["selectionQuestionData"] = Json::array();
    // suspectsOfLevels comes before peoplesQuestion here, so an object that sorted its keys would
    // fail.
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
    using namespace std::string_view_literals;
    // The text is a string_view because some cases hold a NUL: with the sv suffix the literal
    // keeps its full length, where a plain one would end at the first NUL. In the "cmd" case the
    // object takes 14 characters, so the NUL is reported at column 15.
    struct Case {
        std::string_view text;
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
        // The library stops at a NUL byte as at the end of the input; JSON text holds none.
        {"{\"cmd\":\"step\"}\0{\"cmd\":\"step\",\"frames\":100}"sv, 1, 15},
        {"{\"a\":1}\n\0"sv, 2, 1},
        {"{\"a\"\0:1}"sv, 1, 5},
        {"{\"a\":\"x\0\"}"sv, 1, 8},
        {"{\"a\":1,}\0"sv, 1, 8},
    };
    for (const auto& c : cases) {
        auto r = engine::parse_json(c.text);
        ASSERT_FALSE(r) << c.text;
        ASSERT_TRUE(r.error);
        EXPECT_EQ(r.error->line, c.line) << c.text << " -> " << r.error->message;
        EXPECT_EQ(r.error->column, c.column) << c.text << " -> " << r.error->message;
        // The line must also appear in the message text, not just in the error's fields.
        EXPECT_NE(r.error->message.find("line " + std::to_string(c.line)), std::string::npos);
    }
}

TEST(Json, NumbersReadAsTheStoresIntegerAndFloatOnlyWhenTheyFit) {
    // An empty optional means the conversion is refused. Float only has to hold the range, not
    // each digit: 18446744073709551615 is accepted and rounds to 2 to the power 64, while 1e39 is
    // past the largest float.
    struct Case {
        const char* text;
        std::optional<int32_t> as_int;
        std::optional<float> as_float;
    } cases[] = {
        {"0", 0, 0.0f},
        {"-2147483648", INT32_MIN, -2147483648.0f},
        {"2147483647", INT32_MAX, 2147483647.0f},
        {"2147483648", std::nullopt, 2147483648.0f},
        {"-2147483649", std::nullopt, -2147483649.0f},
        {"18446744073709551615", std::nullopt, 18446744073709551615.0f},
        {"1.5", std::nullopt, 1.5f},
        {"3.4e38", std::nullopt, 3.4e38f},
        {"1e39", std::nullopt, std::nullopt},
        {"-1e300", std::nullopt, std::nullopt},
        {"\"1\"", std::nullopt, std::nullopt},
        {"true", std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        const Json v = Json::parse(c.text);
        EXPECT_EQ(engine::json_int32(v), c.as_int) << c.text;
        EXPECT_EQ(engine::json_float(v), c.as_float) << c.text;
    }
}

TEST(Json, InvalidUtf8IsReplacedWhenDumping) {
    // 0xC3 opens a two-byte UTF-8 sequence that never gets its second byte. The bytes looked for
    // below encode U+FFFD, the replacement character.
    Json j = {{"text", std::string("caf\xC3", 4)}};
    std::string out = engine::dump_compact(j);
    EXPECT_NE(out.find("\xEF\xBF\xBD"), std::string::npos);
}
