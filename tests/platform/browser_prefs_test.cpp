// The browser's store keeps the desktop store's promises: every stored value reads back
// exactly after a reload, a group is stored all or nothing, a failed write is kept in
// memory, told once and stored with the next write that works, unreadable data is kept
// aside, and a second copy of the game does not overwrite the newer one's progress.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "platform/prefs/browser_prefs.hpp"

namespace {

using platform::BrowserStorage;

// localStorage as the page sees it, with the failures a browser can give.
class FakeStorage final : public BrowserStorage {
public:
    // std::less<> lets find take a string_view without building a std::string first. Tests also
    // write here directly to plant or restore data, which goes past the quota and the write
    // counter.
    std::map<std::string, std::string, std::less<>> items;
    bool refuse_everything = false;   // storage turned off (blocked cookies, some private modes)
    // The default is the largest size_t, in effect no limit. Lowering it later leaves stored items
    // in place and affects new writes alone.
    size_t quota = static_cast<size_t>(-1);  // bytes of all items together
    // Counts writes that succeeded; a refused one returns before reaching the increment.
    int writes = 0;

    // Keeps two kinds of absence apart: denied access gives no text but a reason, while a missing
    // key gives neither.
    Read read(std::string_view key) override {
        if (refuse_everything) return {std::nullopt, "access to storage is denied"};
        auto it = items.find(key);
        if (it == items.end()) return {};
        return {it->second, ""};
    }
    // Returns the reason for a failure, or an empty string on success. Both refusals come before
    // the map is touched, so a failed write leaves the earlier value intact.
    std::string write(std::string_view key, std::string_view text) override {
        if (refuse_everything) return "access to storage is denied";
        // Adds up what the storage would hold after the write. The old value under the same key is
        // skipped because it is being replaced, so rewriting an item with text of equal length
        // needs no extra room.
        size_t total = text.size() + key.size();
        for (const auto& [k, v] : items)
            if (k != key) total += k.size() + v.size();
        if (total > quota) return "the browser's storage for this page is full";
        items[std::string(key)] = std::string(text);
        ++writes;
        return "";
    }
};

// Opens the store as one copy of the game. Another owner stands for a reload or a second tab on
// the same storage, and the fixed time stamp makes the name of data kept aside predictable.
platform::OpenedBrowserPrefs open(FakeStorage& storage, const std::string& owner = "tab-1") {
    return platform::open_browser_prefs(storage, owner, "20261224-110000");
}

TEST(BrowserPrefs, EveryValueReadsBackExactlyAfterAReload) {
    FakeStorage storage;
    {
        auto opened = open(storage);
        ASSERT_TRUE(opened.persistent);
        EXPECT_TRUE(opened.notices.empty());
        engine::PrefsStore& p = *opened.store;
        p.set_int("Level", 7);
        p.set_int("Min", std::numeric_limits<int32_t>::min());
        p.set_float("Volume", 0.1f);
        p.set_float("Negative zero", -0.0f);
        p.set_float("Huge", std::numeric_limits<float>::max());
        p.set_string("Name", "Ünïcode \"quoted\"\n");
        p.set_int("Gone", 1);
        p.delete_key("Gone");
    }
    // The first store is already destroyed here, so these values can come from the storage alone.
    auto reopened = open(storage, "tab-2");
    engine::PrefsStore& p = *reopened.store;
    EXPECT_EQ(p.get_int("Level"), 7);
    EXPECT_EQ(p.get_int("Min"), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(p.get_float("Volume"), 0.1f);
    // -0.0f == 0.0f is true, so an equality check would miss a lost sign.
    EXPECT_TRUE(std::signbit(p.get_float("Negative zero")));
    EXPECT_EQ(p.get_float("Huge"), std::numeric_limits<float>::max());
    EXPECT_EQ(p.get_string("Name"), "Ünïcode \"quoted\"\n");
    EXPECT_FALSE(p.has_key("Gone"));
    // Seven keys were set and one deleted, so a leftover entry for "Gone" would make this 7.
    EXPECT_EQ(p.entries().size(), 6u);
}

TEST(BrowserPrefs, AGroupIsStoredInOneWriteAtItsEnd) {
    FakeStorage storage;
    auto opened = open(storage);
    engine::PrefsStore& p = *opened.store;
    // Taken after opening, so that anything stored by the opening itself is not counted.
    const int before = storage.writes;
    {
        engine::PrefsGroup group(p);
        p.set_int("Money", 10);
        {
            // Groups nest: the end of this inner one must not store anything, as the outer group
            // is still open and a half-finished change would reach the storage.
            engine::PrefsGroup inner(p);
            p.set_int("Weapon", 2);
        }
        EXPECT_EQ(p.get_int("Weapon"), 2) << "a group's writes read back at once";
        EXPECT_EQ(storage.writes, before) << "nothing is stored before the outermost end";
    }
    EXPECT_EQ(storage.writes, before + 1);
    auto reopened = open(storage, "tab-2");
    EXPECT_EQ(reopened.store->get_int("Money"), 10);
    EXPECT_EQ(reopened.store->get_int("Weapon"), 2);
}

TEST(BrowserPrefs, AFullStorageKeepsPlayingFromMemoryAndStoresEverythingOnceThereIsRoom) {
    FakeStorage storage;
    auto opened = open(storage);
    engine::PrefsStore& p = *opened.store;
    std::vector<std::string> told;
    int saved_again = 0;
    // The first callback receives the text of a failure; the second is called when saving works
    // again.
    opened.browser->set_save_listener({[&](const std::string& m) { told.push_back(m); }, [&] { ++saved_again; }});
    p.set_int("Money", 5);
    // With no room at all each new write is refused, but Money = 5 is already stored and stays
    // readable.
    storage.quota = 0;

    p.set_int("Money", 6);
    EXPECT_EQ(p.get_int("Money"), 6) << "the game plays on from memory";
    EXPECT_EQ(p.unsaved_reason(), "the browser's storage for this page is full");
    {
        // This group's end is a second failed save for the same reason. Its values stay readable
        // from memory, and the listener must not be told again.
        engine::PrefsGroup group(p);
        p.set_int("Weapon", 3);
        p.set_int("Money", 1);
    }
    EXPECT_EQ(p.get_int("Weapon"), 3);
    ASSERT_EQ(told.size(), 1u) << "one kind of failure is told once";
    EXPECT_EQ(told[0],
              "Could not save the progress in this browser (the browser's storage for this page is full); the game "
              "goes on and tries again with the next change.");
    // Memory now holds Money = 1, but a fresh copy reads 5, the last value stored before the quota
    // dropped.
    EXPECT_EQ(open(storage, "tab-x").store->get_int("Money"), 5) << "the storage still holds what it took";
    // Makes tab-1 the owner again after the opening as tab-x, because a copy that finds another
    // owner stops saving. Assigning to the map works even though the quota is still 0.
    storage.items[platform::kBrowserOwnerKey] = "tab-1";

    storage.quota = static_cast<size_t>(-1);
    // Changes Level alone, yet the Money and Weapon values kept in memory must be stored along
    // with it.
    p.set_int("Level", 2);
    EXPECT_EQ(saved_again, 1);
    EXPECT_EQ(p.unsaved_reason(), "");
    auto reopened = open(storage, "tab-2");
    EXPECT_EQ(reopened.store->get_int("Money"), 1) << "what was kept in memory is stored with the next write";
    EXPECT_EQ(reopened.store->get_int("Weapon"), 3);
    EXPECT_EQ(reopened.store->get_int("Level"), 2);
}

TEST(BrowserPrefs, StorageTurnedOffPlaysOnInMemoryAndSaysSo) {
    FakeStorage storage;
    storage.refuse_everything = true;
    auto opened = open(storage);
    // Not persistent still means a usable store: it is there to be written to and read from for
    // the rest of the session.
    EXPECT_FALSE(opened.persistent);
    ASSERT_EQ(opened.notices.size(), 1u);
    EXPECT_EQ(opened.notices[0],
              "Progress will not be saved this session: this browser does not let the page keep data (access to "
              "storage is denied).");
    EXPECT_EQ(opened.store->unsaved_reason(),
              "this browser does not let the page keep data (access to storage is denied)");
    opened.store->set_int("Level", 3);
    EXPECT_EQ(opened.store->get_int("Level"), 3);
}

// One damaged document: the name becomes the test's suffix, the text is planted in the storage as
// it stands, and the problem is a fragment the player's notice must contain.
struct UnreadableCase {
    const char* name;
    const char* text;
    const char* problem;
};

class BrowserPrefsUnreadable : public ::testing::TestWithParam<UnreadableCase> {};

TEST_P(BrowserPrefsUnreadable, IsKeptAsideAndANewSaveStarts) {
    FakeStorage storage;
    // Planted before opening, since the saved document is read and judged when the store is
    // opened.
    storage.items[platform::kBrowserPrefsKey] = GetParam().text;
    auto opened = open(storage);
    EXPECT_TRUE(opened.persistent);
    EXPECT_EQ(opened.kept_aside, "alibi.prefs.unreadable-20261224-110000");
    EXPECT_EQ(storage.items[opened.kept_aside], GetParam().text) << "kept byte for byte";
    ASSERT_EQ(opened.notices.size(), 1u);
    EXPECT_NE(opened.notices[0].find(GetParam().problem), std::string::npos) << opened.notices[0];
    EXPECT_NE(opened.notices[0].find("kept aside as \"alibi.prefs.unreadable-20261224-110000\""), std::string::npos);
    // Once the damaged text has been copied aside, its place is free for a new save, and a second
    // copy must read that one without trouble.
    opened.store->set_int("Level", 2);
    EXPECT_EQ(open(storage, "tab-2").store->get_int("Level"), 2);
}

// 4294967296 is 2^32, which would become 0 if cut to 32 bits, so it must be rejected rather than
// wrapped. Format 0 lies below the current layout, 1, and is kept aside like damage; a format
// above 1 is handled differently, as the next test shows.
INSTANTIATE_TEST_SUITE_P(
    Documents, BrowserPrefsUnreadable,
    ::testing::Values(UnreadableCase{"cut_short", R"({"format":1,"values":{"Level":["int",)", "not valid JSON"},
                      UnreadableCase{"not_ours", R"([1,2,3])", "not a saved game's document"},
                      UnreadableCase{"wrong_type", R"({"format":1,"values":{"Level":["int","seven"]}})",
                                     "the value of \"Level\" is damaged"},
                      UnreadableCase{"int_out_of_range", R"({"format":1,"values":{"Level":["int",4294967296]}})",
                                     "the value of \"Level\" is damaged"},
                      UnreadableCase{"old_layout", R"({"format":0,"values":{}})", "its layout is not one"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BrowserPrefs, ANewerVersionsSaveIsLeftAsItIs) {
    FakeStorage storage;
    // Well formed apart from its format number, so the layout alone decides how it is treated.
    const std::string newer = R"({"format":2,"values":{"Level":["int",9]}})";
    storage.items[platform::kBrowserPrefsKey] = newer;
    auto opened = open(storage);
    EXPECT_FALSE(opened.persistent);
    ASSERT_EQ(opened.notices.size(), 1u);
    EXPECT_NE(opened.notices[0].find("newer version"), std::string::npos) << opened.notices[0];
    // The change stays in memory. Storing it would replace progress that the newer version can
    // still read.
    opened.store->set_int("Level", 1);
    EXPECT_EQ(storage.items[platform::kBrowserPrefsKey], newer);
}

TEST(BrowserPrefs, UnreadableDataThatCannotBeKeptAsideIsLeftAsItIs) {
    FakeStorage storage;
    storage.items[platform::kBrowserPrefsKey] = "garbage";
    // The name for the kept-aside copy is by itself longer than 10 bytes, so the copy cannot be
    // stored. The planted text is unaffected, having been put in before the limit.
    storage.quota = 10;
    auto opened = open(storage);
    EXPECT_FALSE(opened.persistent);
    // Without a copy, the original is the sole trace of the player's data, so it must not be
    // overwritten and saving stays off for the session.
    EXPECT_EQ(storage.items[platform::kBrowserPrefsKey], "garbage");
    ASSERT_EQ(opened.notices.size(), 1u);
    EXPECT_NE(opened.notices[0].find("left as it is"), std::string::npos) << opened.notices[0];
}

TEST(BrowserPrefs, AnOlderCopyStopsSavingOnceANewerOneOpens) {
    FakeStorage storage;
    auto first = open(storage, "tab-1");
    std::vector<std::string> told;
    first.browser->set_save_listener({[&](const std::string& m) { told.push_back(m); }, {}});
    first.store->set_int("Level", 4);
    // Opening under a new owner takes the storage over from tab-1, which is not told at this
    // point.
    auto second = open(storage, "tab-2");
    second.store->set_int("Level", 5);

    // The older copy learns of the takeover when it tries to save: the value stays in its memory,
    // saving turns off and the listener is told once.
    first.store->set_int("Level", 1);
    EXPECT_EQ(first.store->get_int("Level"), 1) << "the older copy plays on in memory";
    EXPECT_FALSE(first.browser->saving());
    EXPECT_NE(first.store->unsaved_reason().find("another tab or window"), std::string::npos);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find("another tab or window"), std::string::npos);
    // Reads 5 from the second copy, not the 1 that the first one set later.
    EXPECT_EQ(open(storage, "tab-3").store->get_int("Level"), 5) << "the newer copy's progress stands";
}

}  // namespace
