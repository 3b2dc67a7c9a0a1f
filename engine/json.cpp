#include "engine/json.hpp"

#include <cfloat>
#include <cmath>
#include <limits>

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
    // The library takes a NUL byte for the end of the input, so "{}\0anything" would read as "{}".
    // JSON text holds no NUL: it is an error where it stands, unless the document broke before it.
    const size_t nul = text.find('\0');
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
    if (nul != std::string_view::npos && (result.value || result.error->byte >= nul)) {
        result.value.reset();
        result.error = error_at(text, nul, "syntax error: a NUL byte is not allowed in JSON text");
    }
    return result;
}

std::optional<int32_t> json_int32(const Json& value) {
    if (value.is_number_unsigned()) {
        const uint64_t n = value.get<uint64_t>();
        if (n > uint64_t{std::numeric_limits<int32_t>::max()}) return std::nullopt;
        return static_cast<int32_t>(n);
    }
    if (!value.is_number_integer()) return std::nullopt;
    const int64_t n = value.get<int64_t>();
    if (n < std::numeric_limits<int32_t>::min() || n > std::numeric_limits<int32_t>::max()) return std::nullopt;
    return static_cast<int32_t>(n);
}

std::optional<float> json_float(const Json& value) {
    if (!value.is_number()) return std::nullopt;
    const double d = value.get<double>();
    // Compared before the cast: a double beyond the float range has no float to become.
    if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(FLT_MAX)) return std::nullopt;
    return static_cast<float>(d);
}

std::string dump_compact(const Json& value) { return value.dump(-1, ' ', false, Json::error_handler_t::replace); }

}  // namespace engine
