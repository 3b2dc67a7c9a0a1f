// The data folder from outside, through the real executable: several copies
// started at once, side files that are not files, and a disk that fills up
// while the game plays.

#include <sys/mount.h>
#include <sys/stat.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/prefs/player_prefs.hpp"
#include "soak/game_process.hpp"

namespace {

namespace fs = std::filesystem;
using engine::Json;
using soak::GameProcess;
using soak::read_file;
using soak::Scratch;

// A final newline adds no empty line: "a\nb\n" gives two lines and an empty file gives none, so
// the size is the number of messages a process wrote. Blank lines in between do count.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Counts lines, not matches: a line holding the words twice still counts once.
size_t lines_with(const std::vector<std::string>& lines, const std::string& words) {
    return static_cast<size_t>(std::count_if(lines.begin(), lines.end(), [&](const std::string& line) {
        return line.find(words) != std::string::npos;
    }));
}

// Sorted because directory_iterator promises no order and the caller compares the names in
// sequence.
std::vector<std::string> names_in(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// --- copies started at once -----------------------------------------------------------

class CopiesAtOnce : public testing::TestWithParam<int> {};

TEST_P(CopiesAtOnce, OneOwnsTheFolderTheOthersSayWhoAndTheStoreIsWhole) {
    const int copies = GetParam();
    for (int round = 0; round < 4; ++round) {
        Scratch scratch;
        const fs::path data = scratch.path / "data";
        std::vector<std::unique_ptr<GameProcess>> games;
        for (int i = 0; i < copies; ++i) {
            // All copies share the one data folder but each has its own stderr file, so a message
            // can be traced to the copy that wrote it.
            games.push_back(std::make_unique<GameProcess>(data, scratch.path / ("stderr" + std::to_string(i))));
        }
        // Every copy is heard from before the owner quits: a copy refused the
        // folder has ended (no reply), one that plays answers. Until then every
        // copy has started while the owner holds the folder, however slowly
        // the machine starts them.
        std::vector<int> owners;
        Json saved;
        for (int i = 0; i < copies; ++i) {
            games[i]->call({{"cmd", "wait"}, {"seconds", 1.0}});
            Json reply = games[i]->call({{"cmd", "prefs"}});
            if (reply.value("ok", false)) {
                owners.push_back(i);
                saved = reply["prefs"];
            }
        }
        // Sent before the count is asserted, so the copies that play have been told to quit even
        // if the assertion ends the test here.
        for (int i : owners) games[i]->call({{"cmd", "quit"}});
        ASSERT_EQ(owners.size(), 1u) << "round " << round << ": exactly one copy plays";
        const pid_t owner = games[owners[0]]->pid();
        for (int i = 0; i < copies; ++i) {
            const int status = games[i]->finish();
            const std::vector<std::string> said = lines_of(read_file(scratch.path / ("stderr" + std::to_string(i))));
            if (i == owners[0]) {
                EXPECT_EQ(status, 0);
                EXPECT_THAT(said, testing::IsEmpty());
                continue;
            }
            EXPECT_EQ(status, 1) << "a copy that finds the folder taken stops";
            // Has to be an ASSERT: said[0] is read next and does not exist when the copy said
            // nothing.
            ASSERT_EQ(said.size(), 1u) << testing::PrintToString(said);
            EXPECT_THAT(said[0], testing::HasSubstr("in use by another copy of Alibi (process " +
                                                    std::to_string(owner) + ")"));
            EXPECT_THAT(said[0], testing::HasSubstr(data.string()));
        }
        // Opened only after finish() has returned for every copy, so none of them still holds the
        // folder.
        platform::OpenedPrefs reopened = platform::open_player_prefs(data);
        EXPECT_TRUE(reopened.persistent);
        EXPECT_THAT(reopened.notices, testing::IsEmpty()) << "round " << round;
        // Without this an empty reply would let the loop below pass with nothing checked. The loop
        // compares keys only, not values.
        ASSERT_FALSE(saved.empty());
        for (const Json& entry : saved) {
            EXPECT_TRUE(reopened.store->has_key(entry["key"].get<std::string>()))
                << "the store keeps what the playing copy saved: " << entry.dump();
        }
        // Let go before the folder is listed: SQLite keeps -wal and -shm files beside an open
        // database in WAL mode and normally removes them when the last connection closes. Either
        // name would fail the exact list below.
        reopened.store.reset();
        // The list must match in full and in sorted order: "alibi.lock" comes before "alibi.log"
        // because 'c' sorts before 'g'.
        EXPECT_THAT(names_in(data), testing::ElementsAre("alibi.lock", "alibi.log", "analytics.jsonl",
                                                         platform::kPrefsFileName))
            << "nothing half-made or kept aside";
    }
}

INSTANTIATE_TEST_SUITE_P(SaveData, CopiesAtOnce, testing::Values(2, 3),
                         [](const testing::TestParamInfo<int>& info) {
                             return std::to_string(info.param) + "Copies";
                         });

// --- side files that are not files ---------------------------------------------------------

struct SideFile {
    // Becomes the end of the test's name, so it may hold only letters, digits and underscores and
    // must differ between cases.
    const char* name;
    const char* file;  // in the data folder
    bool pipe;         // a named pipe with no reader, else a link to /dev/full
};

// Found by GoogleTest through the argument's type; without it a failure would show the struct as
// raw bytes.
void PrintTo(const SideFile& c, std::ostream* out) { *out << c.name; }

class SideFileThatIsNotAFile : public testing::TestWithParam<SideFile> {};

TEST_P(SideFileThatIsNotAFile, NeverHoldsTheGameUpAndIsToldOnce) {
    const SideFile& c = GetParam();
    Scratch scratch;
    const fs::path data = scratch.path / "data";
    fs::create_directories(data);
    const fs::path side = data / c.file;
    if (c.pipe) {
        // Opening a named pipe for writing normally blocks until a reader opens it, and here none
        // does. The pipe must be in place before the game starts.
        ASSERT_EQ(::mkfifo(side.c_str(), 0644), 0);
    } else {
        // Opening /dev/full succeeds but each write to it fails with "no space left", so this case
        // is about failing writes, not a blocked open.
        fs::create_symlink("/dev/full", side);
    }
    const fs::path err = scratch.path / "stderr";
    // Both start out as failures, so the path that kills the game needs no assertion of its own:
    // the checks after the block then fail.
    int status = -1;
    bool played = false;
    {
        GameProcess game(data, err);
        // A game that waits on the pipe never answers: one minute, then it is stopped.
        if (!game.call({{"cmd", "wait"}, {"seconds", 3.0}}).value("ok", false)) {
            game.kill_now();
        } else {
            Json tapped = game.call({{"cmd", "tap"}, {"target", "storyTellingPNL"}});
            game.call({{"cmd", "wait"}, {"seconds", 4.0}});
            // Needs the tap to have worked and the game to answer once more four seconds later;
            // after a failed tap the second question is not asked.
            played = tapped.value("ok", false) && game.call({{"cmd", "prefs"}}).value("ok", false);
            game.call({{"cmd", "quit"}});
            status = game.finish();
        }
    }
    EXPECT_TRUE(played) << "the game started and played";
    EXPECT_EQ(status, 0);
    const std::vector<std::string> said = lines_of(read_file(err));
    EXPECT_EQ(lines_with(said, side.string()), 1u) << testing::PrintToString(said);
    EXPECT_EQ(lines_with(said, "not a regular file"), 1u) << testing::PrintToString(said);
    struct stat info {};
    // lstat looks at the link itself. stat would follow it to the device, and S_ISLNK could never
    // hold.
    ASSERT_EQ(::lstat(side.c_str(), &info), 0);
    EXPECT_TRUE(c.pipe ? S_ISFIFO(info.st_mode) : S_ISLNK(info.st_mode)) << "left as it was";
}

INSTANTIATE_TEST_SUITE_P(SaveData, SideFileThatIsNotAFile,
                         testing::Values(SideFile{"LogIsANamedPipe", "alibi.log", true},
                                         SideFile{"LogIsALinkToAFullDevice", "alibi.log", false},
                                         SideFile{"AnalyticsIsANamedPipe", "analytics.jsonl", true},
                                         SideFile{"AnalyticsIsALinkToAFullDevice", "analytics.jsonl", false}),
                         [](const testing::TestParamInfo<SideFile>& info) { return std::string(info.param.name); });

// --- a disk that fills up ------------------------------------------------------------------

// A small disk of its own (a tmpfs), when this process may mount one.
class SmallDisk {
public:
    // The mount point must exist first. If the mount fails, the path stays an ordinary folder on
    // the real disk, so check mounted() before calling fill().
    explicit SmallDisk(const fs::path& where) : path_(where) {
        fs::create_directories(path_);
        mounted_ = ::mount("tmpfs", path_.c_str(), "tmpfs", 0, "size=4m") == 0;
    }
    ~SmallDisk() {
        // MNT_DETACH takes the mount away even while something still has a file open on it, where
        // a plain unmount would fail as busy.
        if (mounted_) ::umount2(path_.c_str(), MNT_DETACH);
    }
    // A copy would unmount the same path a second time.
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool mounted() const { return mounted_; }
    // Takes every free byte.
    void fill() {
        // Writes 4096-byte blocks until the stream fails, at most 1024 of them on a 4 MiB disk.
        // The stream closes on return, so deleting the file later really frees its space.
        std::ofstream filler(path_ / "filler", std::ios::binary);
        const std::string block(4096, 'f');
        while (filler.write(block.data(), block.size())) {
        }
    }
    void make_room() { fs::remove(path_ / "filler"); }

private:
    fs::path path_;
    bool mounted_ = false;
};

Json set_balance(GameProcess& game, int value) {
    return game.call({{"cmd", "set_pref"}, {"key", "playerMoneyValue"}, {"type", "int"}, {"value", value}});
}

Json notice_of(GameProcess& game) { return game.call({{"cmd", "get"}, {"target", "saveNotice/strip/text"}}); }

TEST(SaveData, AFullDiskIsToldOnScreenOnceAndNothingIsLostWhenThereIsRoomAgain) {
    Scratch scratch;
    // Declared after scratch so that it is destroyed first: the disk is unmounted before the
    // folder around it goes.
    SmallDisk disk(scratch.path / "disk");
    if (!disk.mounted()) GTEST_SKIP() << "a small disk could not be mounted here (needs root)";
    const fs::path data = scratch.path / "disk" / "data";
    const fs::path err = scratch.path / "stderr";
    {
        GameProcess game(data, err);
        ASSERT_TRUE(set_balance(game, 1111).value("ok", false));
        EXPECT_FALSE(notice_of(game)["object"]["active_in_hierarchy"].get<bool>());

        disk.fill();
        Json refused = set_balance(game, 2222);
        // The default is true here, unlike elsewhere, so a reply without "ok" fails the check
        // instead of passing as a refusal.
        EXPECT_FALSE(refused.value("ok", true)) << refused.dump();
        EXPECT_THAT(refused.value("error", ""), testing::HasSubstr("not saved"));
        EXPECT_THAT(refused.value("error", ""), testing::HasSubstr("full"));
        // Replaces the refused 2222, so the final check can tell the newest value from both the
        // first refused one and the last one saved, 1111. This reply and the next are not checked.
        set_balance(game, 3333);
        game.call({{"cmd", "set_pref"}, {"key", "Sound"}, {"type", "int"}, {"value", 0}});
        Json shown = notice_of(game);
        EXPECT_TRUE(shown["object"]["active_in_hierarchy"].get<bool>()) << shown.dump();
        EXPECT_EQ(shown["object"]["text"], "Progress can't be saved: the disk is full.");
        Json prefs = game.call({{"cmd", "prefs"}});
        EXPECT_THAT(prefs.dump(), testing::HasSubstr("3333")) << "the game plays on with what it wrote";

        disk.make_room();
        // Writes an unrelated key, yet the balance and Sound refused earlier must reach the disk
        // too, as the reopened store shows.
        Json saved = game.call({{"cmd", "set_pref"}, {"key", "after"}, {"type", "string"}, {"value", "room"}});
        EXPECT_TRUE(saved.value("ok", false)) << saved.dump();
        EXPECT_FALSE(notice_of(game)["object"]["active_in_hierarchy"].get<bool>());
        game.kill_now();  // nothing left for an exit to save
    }
    const std::vector<std::string> said = lines_of(read_file(err));
    // Three writes were made on the full disk (2222, 3333 and Sound), but only one line may report
    // it.
    EXPECT_EQ(lines_with(said, "Could not save the preferences"), 1u) << testing::PrintToString(said);
    EXPECT_EQ(lines_with(said, "saved again"), 1u) << testing::PrintToString(said);

    platform::OpenedPrefs reopened = platform::open_player_prefs(data);
    EXPECT_THAT(reopened.notices, testing::IsEmpty());
    EXPECT_EQ(reopened.store->get_int("playerMoneyValue"), 3333);
    // Checked apart from the value, so that the 0 below is known to be stored and not a default
    // for a missing key.
    EXPECT_TRUE(reopened.store->has_key("Sound"));
    EXPECT_EQ(reopened.store->get_int("Sound"), 0);
    EXPECT_EQ(reopened.store->get_string("after"), "room");
}

}  // namespace
