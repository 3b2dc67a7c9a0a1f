#pragma once
// The level catalogue: for every crime scene, how many suspects to collect,
// the three persons with their questions and answers, who is guilty, and the
// clipboard marks. Stored as compact JSON under "zev_leveldata".

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/json.hpp"

struct selectionQuestionData {
    int32_t selectionQuestionStatus = 0;  // 0 no mark, 1 first mark, 2 second mark
    std::string selectionQuestion;
    bool operator==(const selectionQuestionData&) const = default;
};

struct SelectionData {
    std::vector<selectionQuestionData> selectionDataInfo;
    bool operator==(const SelectionData&) const = default;
};

struct Question {
    int32_t questionStatus = 0;
    std::string mainQuestion;
    std::vector<std::string> optionsOfQuestion;
    int32_t mainAnswer = 0;
    bool operator==(const Question&) const = default;
};

struct peoples {
    std::vector<Question> questions;
    bool dornavel = false;  // the guilty one
    bool operator==(const peoples&) const = default;
};

struct LevelInfo {
    int32_t levelNumber = 0;
    int32_t suspectsOfLevels = 0;
    std::vector<peoples> peoplesQuestion;
    std::vector<SelectionData> selectionQuestionData;
    bool operator==(const LevelInfo&) const = default;
};

struct LevelData {
    std::vector<LevelInfo> levelInfos;
    bool operator==(const LevelData&) const = default;
};

// The stored form: every field written, in declaration order.
engine::Json to_json_value(const LevelData& data);
std::string to_json_text(const LevelData& data);

// Reading keeps defaults for missing keys and ignores unknown ones; a value
// of the wrong type also keeps the default (a list element of the wrong type
// reads as a default entry, so positions never shift). A document that does
// not parse, or whose root is not an object, gives an error instead.
struct LevelDataParse {
    LevelData data;
    std::string error;  // empty when the text was read
    bool ok() const { return error.empty(); }
};
LevelDataParse level_data_from_json_text(std::string_view text);
LevelData level_data_from_json_value(const engine::Json& value);
