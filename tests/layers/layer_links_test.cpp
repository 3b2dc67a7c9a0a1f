// The build links each layer's folder into build/layers/<library>. A folder that
// gains a nested library between two configure runs (app/ when app/web came)
// changes from one link to a folder of links; the old link must not lead the
// new links into the source tree, where they would replace the sources.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

std::string read_file(const fs::path& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void write_file(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path) << text;
}

int configure(const fs::path& source, const fs::path& build, bool nested) {
    const std::string command = std::string(ALIBI_CMAKE_COMMAND) + " -S " + source.string() + " -B " +
                                build.string() + " -DNESTED=" + (nested ? "ON" : "OFF") + " >" +
                                (build.parent_path() / "cmake.log").string() + " 2>&1";
    return std::system(command.c_str());
}

// Two configure runs of one build folder: whether the folder holds a nested library in each.
struct Reconfigure {
    const char* name;
    bool nested_first;
    bool nested_then;
};

void PrintTo(const Reconfigure& c, std::ostream* out) { *out << c.name; }

class LayerLinks : public testing::TestWithParam<Reconfigure> {};

TEST_P(LayerLinks, AReconfiguredFolderKeepsItsSourcesAndShowsTheirHeaders) {
    const Reconfigure& c = GetParam();
    const fs::path scratch = fs::temp_directory_path() / ("alibi-layer-links-" + std::to_string(::getpid()));
    fs::remove_all(scratch);
    const fs::path source = scratch / "source";
    const fs::path build = scratch / "build";
    write_file(source / "CMakeLists.txt",
               "cmake_minimum_required(VERSION 3.20)\n"
               "project(layer_links LANGUAGES NONE)\n"
               "include(" ALIBI_SOURCE_DIR "/cmake/layers.cmake)\n"
               "set(ALIBI_LAYER_DIRS lib)\n"
               "if(NESTED)\n"
               "  list(APPEND ALIBI_LAYER_DIRS lib/sub)\n"
               "endif()\n"
               "add_library(lib INTERFACE)\n"
               "alibi_expose(lib INTERFACE lib)\n");
    write_file(source / "lib" / "a.hpp", "// a header of lib\n");
    write_file(source / "lib" / "sub" / "b.hpp", "// a header of lib/sub\n");

    ASSERT_EQ(configure(source, build, c.nested_first), 0) << read_file(scratch / "cmake.log");
    ASSERT_EQ(configure(source, build, c.nested_then), 0) << read_file(scratch / "cmake.log");

    EXPECT_FALSE(fs::is_symlink(source / "lib" / "a.hpp")) << "the source was replaced by a link";
    EXPECT_EQ(read_file(source / "lib" / "a.hpp"), "// a header of lib\n");
    EXPECT_EQ(read_file(build / "layers" / "lib" / "lib" / "a.hpp"), "// a header of lib\n");
    EXPECT_EQ(fs::exists(build / "layers" / "lib" / "lib" / "sub"), !c.nested_then)
        << "a nested library is left out, a plain folder is there whole";
    fs::remove_all(scratch);
}

INSTANTIATE_TEST_SUITE_P(Cases, LayerLinks,
                         testing::Values(Reconfigure{"GainsANestedLibrary", false, true},
                                         Reconfigure{"LosesItsNestedLibrary", true, false},
                                         Reconfigure{"StaysNested", true, true}),
                         [](const testing::TestParamInfo<Reconfigure>& info) { return std::string(info.param.name); });

}  // namespace
