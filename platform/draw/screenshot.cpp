/*
 * Saves and loads pictures as four-byte RGBA pixels through stb. Failures come back as a message
 * from write_png and as an empty Picture from read_png.
 */
#include "platform/draw/screenshot.hpp"

#include <cerrno>
#include <cstring>
#include <filesystem>

#include <stb_image.h>
#include <stb_image_write.h>

namespace platform {

std::string write_png(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba) {
    if (path.empty()) return "the screenshot needs a file name";
    // The buffer must match exactly, as stb reads it by size alone: 2 x 3 pixels need 24 bytes.
    if (width <= 0 || height <= 0 ||
        rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4)
        return "there is no picture to save";
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec))
        return "cannot write the screenshot " + path + ": it is a folder";
    // Cleared so that an older failure's code is not reported as the reason for this one.
    errno = 0;
    if (!stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4)) {
        const int e = errno;
        return "cannot write the screenshot " + path +
               (e ? std::string(": ") + std::strerror(e) : std::string());
    }
    return "";
}

Picture read_png(const std::string& path) {
    Picture p;
    int channels = 0;
    // The final 4 makes stb expand every file to RGBA, so the size below uses 4 and not channels.
    unsigned char* data = stbi_load(path.c_str(), &p.width, &p.height, &channels, 4);
    if (!data) return {};
    p.rgba.assign(data, data + static_cast<size_t>(p.width) * static_cast<size_t>(p.height) * 4);
    stbi_image_free(data);
    return p;
}

}  // namespace platform
