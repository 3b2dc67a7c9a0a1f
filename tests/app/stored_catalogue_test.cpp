// A stored level catalogue the game could not play to the end, or cannot read at
// all, is told to the player once (standard error and a notice on screen) and the
// game's own catalogue is played; the stored text is kept as it was.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "app/game_host.hpp"
#include "app/options.hpp"
#include "app/screen_notice.hpp"
#include "content/catalogue.hpp"
#include "content/game_scene/game_scene.hpp"
#include "engine/json.hpp"
#include "engine/prefs/prefs_store.hpp"
#include "engine/ui/ui.hpp"
#include "game/core/data_manager.hpp"
#include "game/core/zev_game_manager.hpp"
#include "platform/data_dir.hpp"

namespace {

namespace fs = std::filesystem;
using engine::Json;

// Standard error's wording only. The notice on screen begins "Saved levels", without "The", so
// each of the two is matched by its own text.
constexpr const char* kTold = "The saved levels can't be played (";

size_t count_of(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

// Takes a plain function pointer, so the cases can pass only lambdas that capture nothing. The
// text is parsed anew on each call, and one case's change never reaches another.
std::string shipped_with(void (*change)(Json&)) {
    Json d = *engine::parse_json(content::shipped_catalogue_text()).value;
    change(d);
    return engine::dump_compact(d);
}

class StoredCatalogue : public testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::path(testing::TempDir()) / "alibi-stored-catalogue-XXXXXX").string();
        // mkdtemp writes the final name over the X's in place, so dir_ can take the pattern only
        // after this call.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    struct Start {
        std::string said;            // standard error over two level starts
        std::string notice;          // the on-screen notice's text, "" when hidden
        bool played_shipped = false;  // the game's own catalogue was played at both starts
        std::string stored_after;    // the stored text after both starts
    };

    // Starts the game on a store that holds `stored`, plays two level starts.
    Start start_with(const std::string& stored) {
        // Claimed once and declared outside both blocks, so the claim outlives the two hosts that
        // are given it.
        const platform::DataFolder folder = platform::DataFolder::claim(dir_);
        app::Options options;
        options.data_dir = dir_.string();
        {
            // This block ends before the second host is made, so the seeding host is gone by then.
            // The text is set after a step, to replace whatever that first start stored under the
            // key.
            app::GameHost seed(options, app::HostSettings{}, folder);
            seed.world().step();
            seed.world().prefs().set_string(DataManager::LEVEL_PREFS_DATA, stored);
        }
        Start s;
        // Capture begins after seeding, so the seeding host's output is not counted. It is read
        // back once the second host is destroyed, which takes in what is written while closing.
        testing::internal::CaptureStderr();
        {
            app::GameHost game(options, app::HostSettings{}, folder);
            engine::World& world = game.world();
            const LevelData shipped = content::shipped_catalogue();
            world.step();
            s.played_shipped = ZEV_GameManager::instance && ZEV_GameManager::instance->levelDataRef == shipped;
            // The second level start. What was told at the first one must not be told again here,
            // which is what the count of one checks.
            world.load_scene(content::kGameSceneName);
            world.step();
            world.step();
            // The first start's result is kept in the condition, so a wrong catalogue there cannot
            // be hidden by a right one here.
            s.played_shipped = s.played_shipped && ZEV_GameManager::instance->levelDataRef == shipped;
            // The label sits two children below the notice. A notice that is missing and one that
            // is hidden both leave the text "".
            engine::GameObject* notice = world.find(app::kCatalogueNoticeName);
            engine::GameObject* text = notice ? notice->child(0)->child(0) : nullptr;
            if (text && notice->active_in_hierarchy()) s.notice = text->get<engine::Label>()->text();
            s.stored_after = world.prefs().get_string(DataManager::LEVEL_PREFS_DATA);
        }
        s.said = testing::internal::GetCapturedStderr();
        return s;
    }

    fs::path dir_;
};

TEST_F(StoredCatalogue, OneThatCannotBePlayedIsToldOnceAndTheGamesOwnIsPlayed) {
    const struct {
        const char* name;
        // A std::string, not a char pointer, so the case with a NUL keeps the bytes after it.
        std::string stored;
        // Must appear both on standard error and in the notice. In the first case {"levelInfos":[}
        // fails at its 16th character, the closing brace, hence column 16.
        const char* why;
    } cases[] = {
        {"not JSON", R"({"levelInfos":[})", "it could not be read: not valid JSON at line 1, column 16"},
        {"bytes after a NUL", std::string(content::shipped_catalogue_text()) + '\0' + "x", "a NUL byte"},
        {"no levels", R"({"levelInfos":[]})", "/levelInfos: has 0 levels"},
        {"no suspect to collect", shipped_with([](Json& d) { d["levelInfos"][1]["suspectsOfLevels"] = 0; }),
         "/levelInfos/1/suspectsOfLevels: is 0"},
        {"more suspects than slots", shipped_with([](Json& d) { d["levelInfos"][0]["suspectsOfLevels"] = 9; }),
         "/levelInfos/0/suspectsOfLevels: is 9"},
        {"a person missing", shipped_with([](Json& d) { d["levelInfos"][3]["peoplesQuestion"].erase(0); }),
         "/levelInfos/3/peoplesQuestion: has 2 persons"},
        {"questions missing",
         shipped_with([](Json& d) { d["levelInfos"][2]["peoplesQuestion"][1].erase("questions"); }),
         "/levelInfos/2/peoplesQuestion/1/questions: is missing"},
    };
    // The cases share one folder, since SetUp runs once for the whole test. Each start writes its
    // own text over the one the case before left.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Start s = start_with(c.stored);
        EXPECT_EQ(count_of(s.said, kTold), 1u) << "told once over two level starts:\n" << s.said;
        EXPECT_NE(s.said.find(c.why), std::string::npos) << s.said;
        // rfind from position 0 can match only at the start, so this asks whether the notice
        // begins with these words.
        EXPECT_EQ(s.notice.rfind("Saved levels can't be played (", 0), 0u) << s.notice;
        EXPECT_NE(s.notice.find(c.why), std::string::npos) << s.notice;
        EXPECT_TRUE(s.played_shipped);
        EXPECT_EQ(s.stored_after, c.stored) << "the stored text is kept as it was";
    }
}

TEST_F(StoredCatalogue, OneThatCanBePlayedIsPlayedInSilence) {
    // A lesser fault (a mark set before play) is left to the game's own handling.
    const std::string stored = shipped_with([](Json& d) {
        // The change also makes the stored copy differ from the shipped catalogue. An unchanged
        // copy would compare equal to it, and played_shipped could not tell which of the two was
        // played.
        d["levelInfos"][0]["selectionQuestionData"][0]["selectionDataInfo"][0]["selectionQuestionStatus"] = 1;
    });
    const Start s = start_with(stored);
    EXPECT_EQ(count_of(s.said, kTold), 0u) << s.said;
    EXPECT_EQ(s.notice, "");
    EXPECT_FALSE(s.played_shipped) << "the stored copy is played";
    EXPECT_EQ(s.stored_after, stored);
}

}  // namespace
