#include "engine/json.hpp"

namespace engine {

namespace {

// The error at byte `byte` of `text`, with its line and column counted from 1.
JsonError error_at(std::string_view text, size_t byte, const std::string& detail) {
    JsonError err;
    err.byte = byte > text.size() ? text.size() : byte;
    for (size_t i = 0; i < err.byte; ++i) {
        if (text[i] == '\n') {
            ++err.line;
            err.column = 1;
        } else {
            ++err.column;
        }
    }
    err.message = "not valid JSON at line " + std::to_string(err.line) + ", column " +
                  std::to_string(err.column) + ": " + detail;
    return err;
}

}  // namespace

JsonParse parse_json(std::string_view text) {
    JsonParse result;
    try {
        result.value = Json::parse(text.begin(), text.end());
    } catch (const Json::parse_error& e) {
        // nlohmann reports the 1-based count of bytes read; past the end means "ended too early".
        std::string what = e.what();
        // Keep the library's description of the problem, drop its own prefix.
        auto pos = what.find("syntax error");
        result.error =
            error_at(text, e.byte > 0 ? e.byte - 1 : 0, pos != std::string::npos ? what.substr(pos) : what);
    } catch (const Json::exception& e) {
        // A number beyond the range of a double ("1e400"): the library names the
        // token but not its place, so the place is that of the token's first occurrence.
        std::string what = e.what();
        auto bracket = what.find("] ");
        std::string detail = bracket != std::string::npos ? what.substr(bracket + 2) : what;
        size_t at = 0;
        auto open = detail.find('\''), close = detail.rfind('\'');
        if (open != std::string::npos && close > open) {
            size_t found = text.find(std::string_view(detail).substr(open + 1, close - open - 1));
            if (found != std::string_view::npos) at = found;
        }
        result.error = error_at(text, at, detail);
    }
    return result;
}

std::string dump_compact(const Json& value) { return value.dump(-1, ' ', false, Json::error_handler_t::replace); }

}  // namespace engine
