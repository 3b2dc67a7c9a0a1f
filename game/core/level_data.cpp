/*
 * Converts the level catalogue between its structs and JSON, in both directions. Writing works
 * from the leaves up: a to_value overload builds the arrays of its children first, then moves them
 * into its own object. Reading works from the root down: read_value fills a default-constructed
 * struct in place, taking scalars through read and lists through read_list, which calls back into
 * read_value for each element. Writers and readers spell the key names separately, so a renamed
 * key has to change on both sides or the field silently reads as its default.
 */
#include "game/core/level_data.hpp"

#include <limits>

namespace {

using engine::Json;

Json to_value(const selectionQuestionData& d) {
    Json o = Json::object();
    o["selectionQuestionStatus"] = d.selectionQuestionStatus;
    o["selectionQuestion"] = d.selectionQuestion;
    return o;
}

Json to_value(const SelectionData& d) {
    // Starts as an explicit array so that a list without entries is written as [] and not as null,
    // which read_list would not accept as a list.
    Json list = Json::array();
    for (const auto& e : d.selectionDataInfo) list.push_back(to_value(e));
    Json o = Json::object();
    o["selectionDataInfo"] = std::move(list);
    return o;
}

Json to_value(const Question& q) {
    Json options = Json::array();
    for (const auto& text : q.optionsOfQuestion) options.push_back(text);
    Json o = Json::object();
    o["questionStatus"] = q.questionStatus;
    o["mainQuestion"] = q.mainQuestion;
    o["optionsOfQuestion"] = std::move(options);
    o["mainAnswer"] = q.mainAnswer;
    return o;
}

Json to_value(const peoples& p) {
    Json questions = Json::array();
    for (const auto& q : p.questions) questions.push_back(to_value(q));
    Json o = Json::object();
    o["questions"] = std::move(questions);
    o["dornavel"] = p.dornavel;
    return o;
}

Json to_value(const LevelInfo& l) {
    Json people = Json::array();
    for (const auto& p : l.peoplesQuestion) people.push_back(to_value(p));
    Json selection = Json::array();
    for (const auto& s : l.selectionQuestionData) selection.push_back(to_value(s));
    Json o = Json::object();
    o["levelNumber"] = l.levelNumber;
    o["suspectsOfLevels"] = l.suspectsOfLevels;
    o["peoplesQuestion"] = std::move(people);
    o["selectionQuestionData"] = std::move(selection);
    return o;
}

// --- reading: a field is taken only when its key is there with the right type ---

const Json* member(const Json& object, const char* key) {
    // The result points into `object`, so it must be used before that object changes or goes away.
    auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

void read(const Json& object, const char* key, int32_t& field) {
    const Json* v = member(object, key);
    if (!v) return;
    // is_number_integer() is true for unsigned values too. They are left to the branch below,
    // because a value above the int64_t range could turn negative here and pass the range test.
    if (v->is_number_integer() && !v->is_number_unsigned()) {
        int64_t n = v->get<int64_t>();
        if (n >= std::numeric_limits<int32_t>::min() && n <= std::numeric_limits<int32_t>::max())
            field = static_cast<int32_t>(n);
    } else if (v->is_number_unsigned()) {
        uint64_t n = v->get<uint64_t>();
        // Compared as unsigned, so nothing wraps before the test: 3000000000 is above 2147483647
        // and leaves the field as it was. A float such as 2.0 enters neither branch and is ignored
        // as well.
        if (n <= static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) field = static_cast<int32_t>(n);
    }
}

void read(const Json& object, const char* key, bool& field) {
    const Json* v = member(object, key);
    if (v && v->is_boolean()) field = v->get<bool>();
}

void read(const Json& object, const char* key, std::string& field) {
    const Json* v = member(object, key);
    if (v && v->is_string()) field = v->get<std::string>();
}

// A list keeps one entry per array element, so positions (and the answer
// index that points into them) never shift; an element of the wrong type
// reads as a default entry.
template <class T, class ReadElement>
void read_list(const Json& object, const char* key, std::vector<T>& field, ReadElement read_element) {
    const Json* v = member(object, key);
    if (!v || !v->is_array()) return;
    // Reached only for a real array: an empty one empties the list, while a missing key or another
    // type leaves the list untouched.
    field.clear();
    field.reserve(v->size());
    for (const Json& element : *v) {
        // A fresh entry for each element keeps values from leaking into the next one. For options
        // ["A", 7, "C"] the list becomes "A", "", "C", so an answer index of 2 still finds "C".
        T entry{};
        read_element(element, entry);
        field.push_back(std::move(entry));
    }
}

void read_value(const Json& v, std::string& out) {
    if (v.is_string()) out = v.get<std::string>();
}

void read_value(const Json& v, selectionQuestionData& out) {
    if (!v.is_object()) return;
    read(v, "selectionQuestionStatus", out.selectionQuestionStatus);
    read(v, "selectionQuestion", out.selectionQuestion);
}

void read_value(const Json& v, SelectionData& out) {
    if (!v.is_object()) return;
    // The lambda picks the overload by its parameter types; the bare name read_value is overloaded
    // and could not be deduced as a template argument.
    read_list(v, "selectionDataInfo", out.selectionDataInfo,
              [](const Json& e, selectionQuestionData& d) { read_value(e, d); });
}

void read_value(const Json& v, Question& out) {
    if (!v.is_object()) return;
    read(v, "questionStatus", out.questionStatus);
    read(v, "mainQuestion", out.mainQuestion);
    read_list(v, "optionsOfQuestion", out.optionsOfQuestion,
              [](const Json& e, std::string& s) { read_value(e, s); });
    read(v, "mainAnswer", out.mainAnswer);
}

void read_value(const Json& v, peoples& out) {
    if (!v.is_object()) return;
    read_list(v, "questions", out.questions, [](const Json& e, Question& q) { read_value(e, q); });
    read(v, "dornavel", out.dornavel);
}

void read_value(const Json& v, LevelInfo& out) {
    // A null or scalar element stops here and stays a default level, which still holds its place
    // in the catalogue.
    if (!v.is_object()) return;
    read(v, "levelNumber", out.levelNumber);
    read(v, "suspectsOfLevels", out.suspectsOfLevels);
    read_list(v, "peoplesQuestion", out.peoplesQuestion, [](const Json& e, peoples& p) { read_value(e, p); });
    read_list(v, "selectionQuestionData", out.selectionQuestionData,
              [](const Json& e, SelectionData& s) { read_value(e, s); });
}

}  // namespace

engine::Json to_json_value(const LevelData& data) {
    Json levels = Json::array();
    for (const auto& l : data.levelInfos) levels.push_back(to_value(l));
    Json o = Json::object();
    o["levelInfos"] = std::move(levels);
    return o;
}

std::string to_json_text(const LevelData& data) {
    return engine::dump_compact(to_json_value(data));
}

LevelData level_data_from_json_value(const engine::Json& value) {
    LevelData data;
    // A root of another type gives an empty catalogue with no error; callers that must tell the
    // two apart go through the text form.
    if (!value.is_object()) return data;
    read_list(value, "levelInfos", data.levelInfos, [](const Json& e, LevelInfo& l) { read_value(e, l); });
    return data;
}

LevelDataParse level_data_from_json_text(std::string_view text) {
    LevelDataParse result;
    engine::JsonParse parsed = engine::parse_json(text);
    if (!parsed) {
        // ok() takes an empty error as success, so a failed parse that brings no details still
        // needs a message.
        result.error = parsed.error ? parsed.error->message : "not valid JSON";
        return result;
    }
    // Checked before the conversion, which would turn a root such as [] into an empty catalogue
    // that looks like a successful read.
    if (!parsed.value->is_object()) {
        result.error = "the document is not a JSON object";
        return result;
    }
    result.data = level_data_from_json_value(*parsed.value);
    return result;
}
