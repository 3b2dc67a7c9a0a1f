#pragma once
// The level catalogue: for every crime scene, how many suspects to collect,
// the three persons with their questions and answers, who is guilty, and the
// clipboard marks. Stored as compact JSON under "zev_leveldata".

#include <cstdint>
#include <string>
#include <vector>

#include "engine/json.hpp"

struct selectionQuestionData {
    int32_t selectionQuestionStatus = 0;  // 0 no mark, 1 first mark, 2 second mark
    std::string selectionQuestion;
};

struct SelectionData {
    std::vector<selectionQuestionData> selectionDataInfo;
};

struct Question {
    int32_t questionStatus = 0;
    std::string mainQuestion;
    std::vector<std::string> optionsOfQuestion;
    int32_t mainAnswer = 0;
};

struct peoples {
    std::vector<Question> questions;
    bool dornavel = false;  // the guilty one
};

struct LevelInfo {
    int32_t levelNumber = 0;
    int32_t suspectsOfLevels = 0;
    std::vector<peoples> peoplesQuestion;
    std::vector<SelectionData> selectionQuestionData;
};

struct LevelData {
    std::vector<LevelInfo> levelInfos;
};

// The stored form: every field written, in declaration order.
engine::Json to_json_value(const LevelData& data);
std::string to_json_text(const LevelData& data);

// Reading keeps defaults for missing keys and ignores unknown ones; a value
// of the wrong type also keeps the default. A document that does not parse,
// or whose root is not an object, gives an error instead.
struct LevelDataParse {
    LevelData data;
    std::string error;  // empty when the text was read
    bool ok() const { return error.empty(); }
};
LevelDataParse level_data_from_json_text(std::string_view text);
LevelData level_data_from_json_value(const engine::Json& value);
