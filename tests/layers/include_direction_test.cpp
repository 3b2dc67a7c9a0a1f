// Every include in the tree points down the layers:
//   engine <- game <- content <- platform back ends <- app.
// The build already keeps a library from seeing headers it does not link; this
// also covers headers no library compiles, the tests, the fuzz targets and the
// benchmarks, and keeps device libraries (SDL, GL, SQLite, espeak-ng) in the
// back ends that wrap them.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Rank of a layer; a file may include only files of its own rank or below.
// The CPU-only drawing code sits below the other back ends so that every back
// end that draws can share it.
struct Layer {
    const char* folder;  // path prefix from the repository root, longest match wins
    int rank;
};
constexpr Layer kLayers[] = {
    {"engine/", 0},           {"game/", 1},     {"content/", 2}, {"platform/draw/", 3},
    {"platform/", 4},         {"app/", 5},      {"fuzz/", 5},    {"bench/", 5},
    {"packaging/", 5},
    {"tests/engine/", 0},     {"tests/game/", 1}, {"tests/content/", 2}, {"tests/draw/", 3},
    {"tests/platform/", 4},   {"tests/desktop/", 4}, {"tests/app/", 5}, {"tests/soak/", 5},
    {"tests/layers/", 0},
};

// Headers of device libraries, allowed only below these folders.
struct Foreign {
    const char* header_prefix;
    std::vector<const char*> allowed_in;
};
const std::vector<Foreign>& foreign_headers() {
    static const std::vector<Foreign> table = {
        {"SDL", {"platform/desktop/", "tests/desktop/"}},
        {"epoxy/", {"platform/desktop/", "tests/desktop/"}},
        {"GL/", {"platform/desktop/", "tests/desktop/"}},
        {"sqlite3", {"platform/prefs/", "tests/platform/", "tests/soak/"}},
        {"espeak-ng/", {"platform/speech/", "tests/platform/"}},
        {"stb_", {"platform/draw/"}},
    };
    return table;
}

const Layer* layer_of(const std::string& path) {
    const Layer* best = nullptr;
    for (const Layer& layer : kLayers) {
        const std::string folder = layer.folder;
        if (path.rfind(folder, 0) == 0 && (!best || folder.size() > std::string(best->folder).size())) {
            best = &layer;
        }
    }
    return best;
}

bool starts_with_any(const std::string& path, const std::vector<const char*>& prefixes) {
    return std::any_of(prefixes.begin(), prefixes.end(),
                       [&](const char* prefix) { return path.rfind(prefix, 0) == 0; });
}

// What is wrong with one include line of the file at `path` (both relative to
// the repository root), or nothing. `exists` says whether a root-relative path
// names a file, so that an include relative to the including file's folder
// ("fixture/x.hpp") is judged by the file it finds.
template <typename Exists>
std::optional<std::string> include_problem(const std::string& path, const std::string& line, Exists exists) {
    // A plain scan, not std::regex: g++ 12 warns falsely inside <regex> at -O1.
    std::size_t at = line.find_first_not_of(" \t");
    if (at == std::string::npos || line[at] != '#') return std::nullopt;
    at = line.find_first_not_of(" \t", at + 1);
    if (at == std::string::npos || line.compare(at, 7, "include") != 0) return std::nullopt;
    at = line.find_first_not_of(" \t", at + 7);
    if (at == std::string::npos || (line[at] != '<' && line[at] != '"')) return std::nullopt;
    const bool angled = line[at] == '<';
    const std::size_t end = line.find(angled ? '>' : '"', at + 1);
    if (end == std::string::npos || end == at + 1) return std::nullopt;
    const std::string target = line.substr(at + 1, end - at - 1);
    if (angled) {
        for (const Foreign& foreign : foreign_headers()) {
            if (target.rfind(foreign.header_prefix, 0) == 0 && !starts_with_any(path, foreign.allowed_in)) {
                return path + " includes <" + target + ">, which only its back end may use";
            }
        }
        return std::nullopt;
    }
    const Layer* from = layer_of(path);
    if (!from) return std::nullopt;
    std::string resolved = target;
    const std::string folder = fs::path(path).parent_path().generic_string();
    if (!folder.empty() && exists(folder + "/" + target)) {
        resolved = fs::path(folder + "/" + target).lexically_normal().generic_string();
    }
    const Layer* to = layer_of(resolved);
    if (!to || to->rank <= from->rank) return std::nullopt;
    return path + " includes \"" + target + "\", which is above it in the layers (" + to->folder + " over " +
           from->folder + ")";
}

TEST(IncludeDirection, JudgesOneIncludeLine) {
    struct Case {
        const char* file;
        const char* line;
        bool wrong;
    };
    const Case cases[] = {
        {"engine/world.cpp", "#include \"engine/game_object.hpp\"", false},
        {"engine/world.cpp", "#include \"game/core/zev_game_manager.hpp\"", true},
        {"engine/world.cpp", "  #  include \"game/x.hpp\" // indented", true},
        {"game/core/level_start.cpp", "#include \"engine/world.hpp\"", false},
        {"game/core/level_start.cpp", "#include \"content/game_scene/scene_layout.hpp\"", true},
        {"content/catalogue.cpp", "#include \"game/core/level_data.hpp\"", false},
        {"content/catalogue.cpp", "#include \"platform/prefs/player_prefs.hpp\"", true},
        {"platform/draw/draw_list.cpp", "#include \"platform/desktop/render/renderer.hpp\"", true},
        {"platform/desktop/render/gl_renderer.cpp", "#include \"platform/draw/draw_list.hpp\"", false},
        {"platform/prefs/sqlite_prefs.cpp", "#include \"app/options.hpp\"", true},
        {"app/automation.cpp", "#include \"platform/desktop/render/renderer.hpp\"", false},
        {"tests/game/questions_test.cpp", "#include \"content/game_scene/game_scene.hpp\"", true},
        {"tests/game/questions_test.cpp", "#include \"fixture/person_in_focus.hpp\"", false},
        {"tests/content/game_scene_test.cpp", "#include \"fixture/loaded_game_scene.hpp\"", false},
        {"tests/game/questions_test.cpp", "#include \"../content/fixture/loaded_game_scene.hpp\"", true},
        {"game/core/level_start.cpp", "#include <SDL.h>", true},
        {"platform/draw/draw_list.cpp", "#include <epoxy/gl.h>", true},
        {"platform/desktop/render/gl_renderer.cpp", "#include <epoxy/gl.h>", false},
        {"engine/prefs/memory_prefs.cpp", "#include <sqlite3.h>", true},
        {"engine/world.cpp", "#include <vector>", false},
        {"engine/world.cpp", "// #include \"game/x.hpp\" is only a comment", false},
    };
    // Includes relative to the including file are judged by the file they find.
    const auto exists = [](const std::string& path) {
        const std::string normal = fs::path(path).lexically_normal().generic_string();
        return normal == "tests/game/fixture/person_in_focus.hpp" ||
               normal == "tests/content/fixture/loaded_game_scene.hpp";
    };
    for (const Case& c : cases) {
        EXPECT_EQ(include_problem(c.file, c.line, exists).has_value(), c.wrong) << c.file << ": " << c.line;
    }
}

TEST(IncludeDirection, NoIncludeInTheTreePointsUp) {
    const fs::path root = ALIBI_SOURCE_DIR;
    const auto exists = [&](const std::string& path) { return fs::is_regular_file(root / path); };
    std::vector<std::string> problems;
    int files = 0;
    for (const char* top : {"engine", "game", "content", "platform", "app", "tests", "fuzz", "bench", "packaging"}) {
        if (!fs::exists(root / top)) continue;
        for (const auto& entry : fs::recursive_directory_iterator(root / top)) {
            const std::string ext = entry.path().extension().string();
            if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".hpp" && ext != ".in")) continue;
            ++files;
            const std::string path = fs::relative(entry.path(), root).generic_string();
            std::ifstream in(entry.path());
            std::string line;
            int number = 0;
            while (std::getline(in, line)) {
                ++number;
                if (auto problem = include_problem(path, line, exists)) {
                    problems.push_back(*problem + " (line " + std::to_string(number) + ")");
                }
            }
        }
    }
    EXPECT_GT(files, 100) << "the source tree was not found at " << root;
    std::ostringstream all;
    for (const std::string& problem : problems) all << problem << "\n";
    EXPECT_TRUE(problems.empty()) << all.str();
}

}  // namespace
