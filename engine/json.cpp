#include "engine/json.hpp"

namespace engine {

JsonParse parse_json(std::string_view text) {
    JsonParse result;
    try {
        result.value = Json::parse(text.begin(), text.end());
    } catch (const Json::parse_error& e) {
        JsonError err;
        // nlohmann reports the 1-based count of bytes read; past the end means "ended too early".
        err.byte = e.byte > 0 ? e.byte - 1 : 0;
        if (err.byte > text.size()) err.byte = text.size();
        for (size_t i = 0; i < err.byte && i < text.size(); ++i) {
            if (text[i] == '\n') {
                ++err.line;
                err.column = 1;
            } else {
                ++err.column;
            }
        }
        std::string what = e.what();
        // Keep the library's description of the problem, drop its own prefix.
        auto pos = what.find("syntax error");
        std::string detail = pos != std::string::npos ? what.substr(pos) : what;
        err.message = "not valid JSON at line " + std::to_string(err.line) + ", column " +
                      std::to_string(err.column) + ": " + detail;
        result.error = std::move(err);
    }
    return result;
}

std::string dump_compact(const Json& value) { return value.dump(-1, ' ', false, Json::error_handler_t::replace); }

}  // namespace engine
