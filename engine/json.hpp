#pragma once
// JSON documents: nlohmann/json, ordered (fields keep their declaration
// order) and dumped compact. Parsing never throws: a document that does not
// parse comes back with a message that says where it broke.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

using Json = nlohmann::ordered_json;

struct JsonError {
    std::string message;  // plain words, with line and column
    size_t byte = 0;      // offset of the offending byte, counted from 0
    size_t line = 1;
    size_t column = 1;
};

struct JsonParse {
    std::optional<Json> value;
    std::optional<JsonError> error;
    explicit operator bool() const { return value.has_value(); }
};

JsonParse parse_json(std::string_view text);

// A JSON number as a 32-bit integer (whole, in range) or as a finite float (in the float range);
// nothing when it does not fit, so a value is never wrapped or turned into infinity.
std::optional<int32_t> json_int32(const Json& value);
std::optional<float> json_float(const Json& value);

// Compact form: no spaces or line breaks between tokens. Invalid UTF-8 in
// strings is replaced rather than aborting the dump.
std::string dump_compact(const Json& value);

}  // namespace engine
