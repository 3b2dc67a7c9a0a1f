// Paints the menu icons at build time: paint_icons FOLDER NAME SIZE... writes
// FOLDER/<size>x<size>/apps/NAME.png for each size, the hicolor theme's layout.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "content/icon/app_icon.hpp"
#include "platform/draw/screenshot.hpp"

// Sizes are painted in the order given and the first failure ends the run, so icons already
// written for earlier sizes stay on disk. The exit code is 2 for bad arguments and 1 when a folder
// or picture cannot be written.
int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: paint_icons FOLDER NAME SIZE...\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    const std::string name = argv[2];
    for (int i = 3; i < argc; ++i) {
        // atoi gives 0 for text that doesn't begin with a number, so a word such as "large" is
        // refused by the same test as 0 or -16.
        const int size = std::atoi(argv[i]);
        if (size < 1) {
            std::fprintf(stderr, "paint_icons: \"%s\" is not a size in pixels\n", argv[i]);
            return 2;
        }
        const std::string side = std::to_string(size);
        const std::filesystem::path dir = folder / (side + "x" + side) / "apps";
        std::error_code ec;
        // A folder that already exists is no error here, so the icons can be painted again over an
        // earlier run.
        std::filesystem::create_directories(dir, ec);
        if (ec) {
            std::fprintf(stderr, "paint_icons: cannot make %s: %s\n", dir.c_str(), ec.message().c_str());
            return 1;
        }
        const std::string file = (dir / (name + ".png")).string();
        const std::string error = platform::write_png(file, size, size, content::paint_app_icon(size));
        if (!error.empty()) {
            std::fprintf(stderr, "paint_icons: %s\n", error.c_str());
            return 1;
        }
    }
    return 0;
}
