#include "engine/float_text.hpp"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace engine {

namespace {

// The value's shortest round-trip digits as digits * 10^exponent (no trailing zeros).
struct Shortest {
    uint64_t digits = 0;
    int exponent = 0;
};

bool reads_back(uint64_t digits, int exponent, float value) {
    char text[48];
    std::snprintf(text, sizeof text, "%llue%d", static_cast<unsigned long long>(digits), exponent);
    return std::strtof(text, nullptr) == value;
}

// For a finite, positive value. At each length the correctly rounded digits are the
// nearest; only where the gap between floats changes (at a power of two) can a
// neighbour read back when they do not.
Shortest shortest_digits(float value) {
    for (int length = 1; length <= 9; ++length) {
        char text[48];
        std::snprintf(text, sizeof text, "%.*e", length - 1, static_cast<double>(value));
        uint64_t digits = 0;
        const char* c = text;
        for (; *c && *c != 'e'; ++c)
            if (*c >= '0' && *c <= '9') digits = digits * 10 + static_cast<uint64_t>(*c - '0');
        const int exponent = std::atoi(c + 1) - (length - 1);
        uint64_t found = 0;
        if (reads_back(digits, exponent, value))
            found = digits;
        else if (digits > 1 && reads_back(digits - 1, exponent, value))
            found = digits - 1;
        else if (reads_back(digits + 1, exponent, value))
            found = digits + 1;
        if (found == 0) continue;
        Shortest out{found, exponent};
        while (out.digits % 10 == 0) {
            out.digits /= 10;
            ++out.exponent;
        }
        return out;
    }
    // Nine significant digits always read back a float; not reached.
    return {0, 0};
}

// "nan", "-nan", "inf", "-inf", or empty for a finite value.
std::string special_text(float value) {
    const char* sign = std::signbit(value) ? "-" : "";
    if (std::isnan(value)) return std::string(sign) + "nan";
    if (std::isinf(value)) return std::string(sign) + "inf";
    return {};
}

std::string plain_form(float value, const Shortest& s) {
    const std::string sign = std::signbit(value) ? "-" : "";
    if (s.exponent >= 0) {
        // Whole numbers print their exact value, not the shortest digits padded with zeros.
        char text[64];
        std::snprintf(text, sizeof text, "%.0f", std::fabs(static_cast<double>(value)));
        return sign + text;
    }
    std::string digits = std::to_string(s.digits);
    const size_t fraction = static_cast<size_t>(-s.exponent);
    if (digits.size() <= fraction) digits.insert(0, fraction - digits.size() + 1, '0');
    digits.insert(digits.size() - fraction, 1, '.');
    return sign + digits;
}

std::string exponent_form(float value, const Shortest& s) {
    const std::string digits = std::to_string(s.digits);
    std::string out = std::signbit(value) ? "-" : "";
    out += digits[0];
    if (digits.size() > 1) {
        out += '.';
        out += digits.substr(1);
    }
    const int exponent = s.exponent + static_cast<int>(digits.size()) - 1;
    char text[16];
    std::snprintf(text, sizeof text, "e%c%02d", exponent < 0 ? '-' : '+', exponent < 0 ? -exponent : exponent);
    return out + text;
}

}  // namespace

namespace portable {

std::string float_text_fixed(float value) {
    if (std::string special = special_text(value); !special.empty()) return special;
    if (value == 0.0f) return std::signbit(value) ? "-0" : "0";
    return plain_form(value, shortest_digits(std::fabs(value)));
}

std::string float_text(float value) {
    if (std::string special = special_text(value); !special.empty()) return special;
    if (value == 0.0f) return std::signbit(value) ? "-0" : "0";
    const Shortest s = shortest_digits(std::fabs(value));
    std::string plain = plain_form(value, s);
    std::string exponent = exponent_form(value, s);
    return plain.size() <= exponent.size() ? plain : exponent;
}

}  // namespace portable

#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L

std::string float_text(float value) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::string float_text_fixed(float value) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    return std::string(buffer, result.ptr);
}

#else

std::string float_text(float value) { return portable::float_text(value); }
std::string float_text_fixed(float value) { return portable::float_text_fixed(value); }

#endif

}  // namespace engine
