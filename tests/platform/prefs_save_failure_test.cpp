// A write the disk does not take: the game plays on from memory, the failure is
// told once, and once the disk takes writes again everything held in memory is
// saved too, so nothing the player saw is lost.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/prefs/prefs_store.hpp"
#include "platform/prefs/player_prefs.hpp"
#include "platform/prefs/sqlite_prefs.hpp"
#include "platform/prefs_test_support.hpp"

namespace {

using namespace std::string_literals;
using platform::open_player_prefs;
using platform::OpenedPrefs;
using platform::SqlitePrefs;
using prefs_test::describe;
using prefs_test::FileSizeLimit;
using prefs_test::joined;
using prefs_test::ScratchDir;

// Each case saves a few values, opens the store again and then writes while a file size limit of
// zero makes the disk look full. The store has to answer from memory and report one failure
// through its listener. The first write after the limit is lifted must save everything held back,
// which a further open of the folder confirms. A separate test does the same with a flush in place
// of that later write.
struct FullDiskCase {
    const char* name;
    // Runs while the disk is full; the first value written is "balance".
    std::function<void(engine::PrefsStore&)> writes;
};

void PrintTo(const FullDiskCase& c, std::ostream* out) { *out << c.name; }

class FullDisk : public testing::TestWithParam<FullDiskCase> {};

TEST_P(FullDisk, PlaysFromMemoryTellsOnceAndSavesEverythingWhenThereIsRoomAgain) {
    ScratchDir dir;
    {
        OpenedPrefs opened = open_player_prefs(dir.path());
        ASSERT_TRUE(opened.persistent) << joined(opened.notices);
        opened.store->set_int("balance", 100);
        opened.store->set_string("gone", "soon");
        // Flushing while there is still room also means these two values are on disk before
        // anything fails.
        opened.store->flush();  // the log folded in, so the next write has to grow a file
    }
    OpenedPrefs opened = open_player_prefs(dir.path());
    // The listener is set on the SQLite store itself; a null result here means the open fell back
    // to another kind of store.
    auto* store = dynamic_cast<SqlitePrefs*>(opened.store.get());
    ASSERT_NE(store, nullptr) << joined(opened.notices);
    std::vector<std::string> told;
    int saved_again = 0;
    // Both callbacks capture locals by reference. The store is reset further down, while `told`
    // and `saved_again` still exist.
    store->set_save_listener({[&](const std::string& line) { told.push_back(line); }, [&] { ++saved_again; }});

    std::string in_memory;
    {
        // The limit holds until the closing brace, so all writes in this block meet a full disk.
        FileSizeLimit full(0);
        GetParam().writes(*store);
        store->set_int("level", 7);  // and more writes while it stays full
        store->set_int("level", 8);
        in_memory = describe(store->entries());
        EXPECT_NE(store->get_int("balance"), 100) << "the game plays on with what it wrote";
        EXPECT_NE(store->unsaved_reason(), "");
        // The case's writes and both "level" writes go unsaved, yet only the first failure may be
        // told.
        EXPECT_EQ(told.size(), 1u) << joined(told);
        EXPECT_EQ(saved_again, 0);
    }
    // Lifting the limit must not by itself change what the player sees.
    EXPECT_EQ(describe(store->entries()), in_memory);
    store->set_int("after", 1);  // the disk has room again
    EXPECT_EQ(store->unsaved_reason(), "");
    EXPECT_EQ(saved_again, 1);
    const std::string expected = describe(store->entries());
    // The store has to be closed before the folder is opened again, because an open store makes a
    // second open run in memory.
    opened.store.reset();

    OpenedPrefs again = open_player_prefs(dir.path());
    EXPECT_EQ(joined(again.notices), "");
    EXPECT_EQ(describe(again.store->entries()), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Prefs, FullDisk,
    testing::Values(FullDiskCase{"OneValue", [](engine::PrefsStore& s) { s.set_int("balance", 250); }},
                    FullDiskCase{"ValuesOfEveryType",
                                 [](engine::PrefsStore& s) {
                                     s.set_int("balance", 300);
                                     s.set_float("volume", 0.25f);
                                     s.set_string("name", "Ada");
                                 }},
                    FullDiskCase{"ADeletion",
                                 [](engine::PrefsStore& s) {
                                     s.set_int("balance", 40);
                                     // "gone" is already on disk, so catching up has to carry out
                                     // deletions as well as write values.
                                     s.delete_key("gone");
                                 }},
                    FullDiskCase{"AGroup",
                                 [](engine::PrefsStore& s) {
                                     // The group ends as the lambda returns, so its save is tried
                                     // while the disk is still full.
                                     engine::PrefsGroup purchase(s);
                                     s.set_int("balance", 10);
                                     s.set_int("weapon", 1);
                                 }},
                    FullDiskCase{"EverythingDeleted",
                                 [](engine::PrefsStore& s) {
                                     // "gone" and the old balance of 100 must stay deleted after
                                     // the catch-up, leaving the new balance of 1 and the later
                                     // writes.
                                     s.delete_all();
                                     s.set_int("balance", 1);
                                 }}),
    [](const testing::TestParamInfo<FullDiskCase>& info) { return std::string(info.param.name); });

TEST(FullDisk, AValueThatNeverReachedTheDiskIsSavedByTheExitFlush) {
    ScratchDir dir;
    {
        OpenedPrefs opened = open_player_prefs(dir.path());
        opened.store->flush();
        {
            FileSizeLimit full(0);
            opened.store->set_int("balance", 5);
            EXPECT_NE(opened.store->unsaved_reason(), "");
        }
        // No write follows the failure, so the flush alone has to save the value held in memory.
        opened.store->flush();
        EXPECT_EQ(opened.store->unsaved_reason(), "");
    }
    // The temporary store lives until the end of this statement, long enough to be read.
    EXPECT_EQ(open_player_prefs(dir.path()).store->get_int("balance"), 5);
}

}  // namespace
