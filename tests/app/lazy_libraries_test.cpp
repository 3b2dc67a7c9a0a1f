// SDL2 and espeak-ng (and the forty-odd libraries they pull in) are opened when the window
// or the voice first needs them: loading them was most of a headless start. Read from the
// running game's memory map, so a headless path that touches either fails here.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "app/fixture/game_process.hpp"

namespace {

using engine::Json;

// Every file the process has mapped, one per line, as /proc shows them.
std::string mapped_files(pid_t pid) {
    std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
    std::string files;
    for (std::string line; std::getline(maps, line);) {
        const auto slash = line.find('/');
        if (slash != std::string::npos) files += line.substr(slash) + "\n";
    }
    return files;
}

bool maps(const std::string& files, const std::string& library) {
    return files.find("/" + library) != std::string::npos;
}

class LazyLibraries : public testing::Test {
protected:
    void SetUp() override {
        dir_ = (std::filesystem::path(testing::TempDir()) / "alibi-lazy-libraries-XXXXXX").string();
        ASSERT_NE(::mkdtemp(dir_.data()), nullptr);
    }
    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    std::string dir_;
};

TEST_F(LazyLibraries, AHeadlessGameLoadsNeitherSdlNorEspeak) {
    test_support::GameProcess game({"--headless", "--automation", "--data-dir", dir_});
    const Json reply = game.request(Json{{"cmd", "step"}, {"frames", 120}});
    ASSERT_EQ(reply["ok"], true) << reply.dump();
    const std::string files = mapped_files(game.pid());
    EXPECT_TRUE(maps(files, "libsqlite3.so")) << files;  // the map is read at all
    EXPECT_FALSE(maps(files, "libSDL2-2.0.so")) << files;
    EXPECT_FALSE(maps(files, "libespeak-ng.so")) << files;
    EXPECT_EQ(game.finish(), 0);
}

TEST_F(LazyLibraries, TheVoiceOpensEspeakButNotSdl) {
    test_support::GameProcess game({"--headless", "--automation", "--speech", "espeak", "--data-dir", dir_});
    // The voice starts with the game, on its own thread: wait for it, a frame at a time.
    std::string files;
    for (int frame = 0; frame < 600 && !maps(files, "libespeak-ng.so"); ++frame) {
        const Json reply = game.request(Json{{"cmd", "step"}});
        ASSERT_EQ(reply["ok"], true) << reply.dump();
        if (frame > 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        files = mapped_files(game.pid());
    }
    EXPECT_TRUE(maps(files, "libespeak-ng.so")) << files;
    EXPECT_FALSE(maps(files, "libSDL2-2.0.so")) << files;
    EXPECT_EQ(game.finish(), 0);
}

}  // namespace
