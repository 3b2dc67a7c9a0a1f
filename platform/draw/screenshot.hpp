#pragma once
// Screenshots as PNG files.

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// Writes RGBA rows (from the top) as a PNG; returns an error in plain words, or "" when written.
std::string write_png(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba);

// A PNG read back as RGBA rows from the top; empty (size 0) when it cannot be read.
struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
};
Picture read_png(const std::string& path);

}  // namespace platform
