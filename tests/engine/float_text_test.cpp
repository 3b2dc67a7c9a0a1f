// The portable float text must write exactly what std::to_chars writes, so the money
// labels and speech settings read the same in every build.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "engine/float_text.hpp"

namespace {

std::string std_text(float value) {
    char buffer[64];
    return std::string(buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr);
}

std::string std_fixed_text(float value) {
    char buffer[64];
    return std::string(buffer, std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed).ptr);
}

float from_bits(uint32_t bits) {
    float value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

void expect_same(float value) {
    EXPECT_EQ(engine::portable::float_text(value), std_text(value)) << "bits " << std::hex << [&] {
        uint32_t b = 0;
        std::memcpy(&b, &value, sizeof b);
        return b;
    }();
    EXPECT_EQ(engine::portable::float_text_fixed(value), std_fixed_text(value)) << value;
}

TEST(FloatText, EdgeValuesReadAsStdToChars) {
    const float inf = std::numeric_limits<float>::infinity();
    const float cases[] = {0.0f,  -0.0f, 1.0f,     -1.0f,   0.1f,        1.5f,     100.0f,   999.5f,
                           1e15f, 1e16f, 1e10f,    1e21f,   123456789.f, 16777217.f, 999999.9f, 1234567.f,
                           1e-7f, 2.5e-5f, 1e-45f, 1.17549435e-38f, std::numeric_limits<float>::max(),
                           std::numeric_limits<float>::min(), std::numeric_limits<float>::denorm_min(),
                           inf,   -inf,  std::nanf(""), -std::nanf(""), 0.3f, 2.0f / 3.0f, 65536.0f,
                           8388608.5f, 33554432.0f, 1e-3f, 5e-5f, 12345.678f};
    for (float value : cases) expect_same(value);
}

// Powers of two and their neighbours: where the gap between floats halves, the nearest
// short decimal may not read back while its neighbour does.
TEST(FloatText, PowersOfTwoAndTheirNeighboursReadAsStdToChars) {
    for (int e = -149; e <= 127; ++e) {
        const float p = std::ldexp(1.0f, e);
        expect_same(p);
        expect_same(std::nextafter(p, 0.0f));
        expect_same(std::nextafter(p, std::numeric_limits<float>::infinity()));
    }
}

TEST(FloatText, RandomBitPatternsReadAsStdToChars) {
    std::mt19937 random(20261224);
    for (int i = 0; i < 50000; ++i) expect_same(from_bits(static_cast<uint32_t>(random())));
}

}  // namespace
