// One table of behaviours, run against every preferences back end.

#include <gtest/gtest.h>

#include <bit>
#include <limits>
#include <memory>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "engine/prefs/memory_prefs.hpp"
#include "platform/prefs/player_prefs.hpp"
#include "platform/prefs/sqlite_prefs.hpp"
#include "platform/prefs_test_support.hpp"

namespace {

using namespace std::string_literals;
using engine::PrefEntry;
using engine::PrefsStore;
using engine::PrefValue;
using prefs_test::describe;

// A table lists sequences of writes, deletions and flushes with the entries each must leave, and
// the same table is run against a memory store and an SQLite store. `apply` turns each `Op` into a
// store call, and `expect_holds` compares everything that can be read back with the expected
// entries. A `Backend` hides how a store is opened and whether its contents outlive it; where they
// do, the store is closed, opened and checked again. A second suite repeats each sequence on
// SQLite with the session cut at every possible point. The final test covers the comparison of
// values by type and bits.
struct Op {
    enum class Kind { Set, Delete, DeleteAll, Flush };
    Kind kind;
    std::string key;
    PrefValue value;
};

Op set(std::string key, PrefValue value) { return {Op::Kind::Set, std::move(key), std::move(value)}; }
// The value is left default-built, since `apply` does not read it for a deletion.
Op erase(std::string key) { return {Op::Kind::Delete, std::move(key), {}}; }
Op erase_all() { return {Op::Kind::DeleteAll, {}, {}}; }
Op flush() { return {Op::Kind::Flush, {}, {}}; }

// Picks the typed setter from the type the value holds, so `set("count", 7)` calls `set_int` and
// `set("speed", 2.5f)` calls `set_float`.
void apply(PrefsStore& store, const Op& op) {
    switch (op.kind) {
        case Op::Kind::Set:
            if (const int32_t* i = std::get_if<int32_t>(&op.value)) {
                store.set_int(op.key, *i);
            } else if (const float* f = std::get_if<float>(&op.value)) {
                store.set_float(op.key, *f);
            } else {
                // Reached when the value is neither an int nor a float; `std::get` would throw if
                // it were not a string either.
                store.set_string(op.key, std::get<std::string>(op.value));
            }
            break;
        case Op::Kind::Delete: store.delete_key(op.key); break;
        case Op::Kind::DeleteAll: store.delete_all(); break;
        case Op::Kind::Flush: store.flush(); break;
    }
}

struct PrefsCase {
    std::string name;
    std::vector<Op> ops;
    std::vector<PrefEntry> expected;  // entries() afterwards, in order
};

// Shows the case name in test output instead of a dump of its members.
void PrintTo(const PrefsCase& c, std::ostream* out) { *out << c.name; }

constexpr float kInf = std::numeric_limits<float>::infinity();

// Built once on first use and kept for the whole run. Expected entries must be listed in key byte
// order, because they are compared in sequence: "10" comes before "9", "B" (0x42) before "a"
// (0x61), and a key starting with byte 0xc3 after all ASCII ones. Text with a zero byte inside
// needs the `s` suffix: "a\0b"s has three bytes, while the plain literal would stop after "a".
const std::vector<PrefsCase>& cases() {
    static const std::vector<PrefsCase> table = {
        {"Empty", {}, {}},
        {"OneOfEachType",
         {set("volume", 0.6f), set("count", 7), set("name", "Holmes"s)},
         {{"count", 7}, {"name", "Holmes"s}, {"volume", 0.6f}}},
        {"OverwriteKeepsTheLastValue",
         {set("level", 1), set("level", 2), set("level", 3), set("who", "a long first value"s), set("who", "b"s),
          set("speed", 2.5f), set("speed", 1.0f)},
         {{"level", 3}, {"speed", 1.0f}, {"who", "b"s}}},
        {"WritingAnotherTypeReplacesTypeAndValue",
         {set("k", 5), set("k", "five"s), set("k", 2.5f), set("j", "nine"s), set("j", 9), set("m", 0.5f),
          set("m", ""s)},
         {{"j", 9}, {"k", 2.5f}, {"m", ""s}}},
        {"DeleteKeyRemovesOnlyThatKey",
         {set("a", 1), set("b", 2.0f), set("c", "three"s), erase("b"), erase("never-written")},
         {{"a", 1}, {"c", "three"s}}},
        {"DeletedKeyCanBeWrittenAgain",
         {set("a", 1), erase("a"), set("a", "back"s), set("b", 4), erase("b"), erase("b")},
         {{"a", "back"s}}},
        {"DeleteAllThenWrite",
         {set("a", 1), set("b", "two"s), erase_all(), set("c", 3.0f)},
         {{"c", 3.0f}}},
        {"DeleteAllOnAnEmptyStore", {erase_all(), erase("x")}, {}},
        {"FlushKeepsEverything",
         {set("a", 1), flush(), set("b", 2.0f), flush(), flush()},
         {{"a", 1}, {"b", 2.0f}}},
        {"EntriesSortedByKeyBytes",
         {set("b", 1), set("a", 2), set("B", 3), set("\xc3\xa4", 4), set("a\0b"s, 5), set("", 6), set("10", 7),
          set("9", 8)},
         {{"", 6}, {"10", 7}, {"9", 8}, {"B", 3}, {"a", 2}, {"a\0b"s, 5}, {"b", 1}, {"\xc3\xa4", 4}}},
        {"UnicodeKeysAndValues",
         {set("名前", "探偵 🕵️ Ærøskøbing"s), set("ключ", 0.25f), set("🔑", -3)},
         {{"ключ", 0.25f}, {"名前", "探偵 🕵️ Ærøskøbing"s}, {"🔑", -3}}},
        {"EmptyKeyAndEmptyValueArePresent",
         {set("", "under the empty key"s), set("blank", ""s), set("zero", 0), set("nought", 0.0f)},
         {{"", "under the empty key"s}, {"blank", ""s}, {"nought", 0.0f}, {"zero", 0}}},
        {"TextKeptByteForByte",
         {set("'); DROP TABLE prefs; --", "x'y\"z"s), set("nul", "a\0b\0"s), set("lines", "one\ntwo\r\n\t"s),
          set("long", std::string(100000, 'q')), set("bytes", "\xff\xfe\x80 not utf-8"s)},
         {{"'); DROP TABLE prefs; --", "x'y\"z"s},
          {"bytes", "\xff\xfe\x80 not utf-8"s},
          {"lines", "one\ntwo\r\n\t"s},
          {"long", std::string(100000, 'q')},
          {"nul", "a\0b\0"s}}},
        {"FloatsExact",
         {set("f00", 0.6f), set("f01", 1.0f), set("f02", 0.1f), set("f03", -0.0f), set("f04", 0.0f),
          set("f05", std::numeric_limits<float>::denorm_min()), set("f06", std::numeric_limits<float>::min()),
          set("f07", std::numeric_limits<float>::max()), set("f08", -std::numeric_limits<float>::max()),
          set("f09", kInf), set("f10", -kInf), set("f11", std::numeric_limits<float>::quiet_NaN()),
          set("f12", 16777215.0f), set("f13", -1.0e-30f), set("f14", std::bit_cast<float>(0x7fc12345u))},
         {{"f00", 0.6f},
          {"f01", 1.0f},
          {"f02", 0.1f},
          {"f03", -0.0f},
          {"f04", 0.0f},
          {"f05", std::numeric_limits<float>::denorm_min()},
          {"f06", std::numeric_limits<float>::min()},
          {"f07", std::numeric_limits<float>::max()},
          {"f08", -std::numeric_limits<float>::max()},
          {"f09", kInf},
          {"f10", -kInf},
          {"f11", std::numeric_limits<float>::quiet_NaN()},
          {"f12", 16777215.0f},
          {"f13", -1.0e-30f},
          {"f14", std::bit_cast<float>(0x7fc12345u)}}},
        {"NegativeZeroReplacesZero",
         {set("z", 0.0f), set("z", -0.0f), set("y", -0.0f), set("y", 0.0f)},
         {{"y", 0.0f}, {"z", -0.0f}}},
        {"IntExtremes",
         {set("max", std::numeric_limits<int32_t>::max()), set("min", std::numeric_limits<int32_t>::min()),
          set("minus", -1), set("one", 1), set("zero", 0)},
         {{"max", std::numeric_limits<int32_t>::max()},
          {"min", std::numeric_limits<int32_t>::min()},
          {"minus", -1},
          {"one", 1},
          {"zero", 0}}},
    };
    return table;
}

uint32_t bits(float f) { return std::bit_cast<uint32_t>(f); }

// Everything a reader can see: entries, has_key, and each typed getter, which
// gives the type's default for a key of another type.
void expect_holds(const PrefsStore& store, const std::vector<PrefEntry>& expected) {
    // Comparing the descriptions checks order, type and exact bits in one step, and a failure
    // prints text that can be read.
    EXPECT_EQ(describe(store.entries()), describe(expected));
    for (const PrefEntry& entry : expected) {
        // Wrapping the key in a `PrefValue` has its control bytes escaped, so keys with a zero
        // byte still show fully in the trace.
        SCOPED_TRACE("key " + describe(PrefValue(entry.key)));
        EXPECT_TRUE(store.has_key(entry.key));
        const int32_t* i = std::get_if<int32_t>(&entry.value);
        const float* f = std::get_if<float>(&entry.value);
        const std::string* s = std::get_if<std::string>(&entry.value);
        // Exactly one of the three pointers is set. For "count" holding 7, `get_int` must give 7,
        // `get_float` 0.0 and `get_string` an empty text, with no conversion between types.
        EXPECT_EQ(store.get_int(entry.key), i ? *i : 0);
        EXPECT_EQ(bits(store.get_float(entry.key)), bits(f ? *f : 0.0f));
        EXPECT_EQ(store.get_string(entry.key), s ? *s : "");
    }
    // The second and third names differ from the first only in case or by a trailing space, so key
    // matching that is too loose has a chance to show.
    for (const char* absent : {"absent", "Absent", "absent "}) {
        bool listed = false;
        for (const PrefEntry& entry : expected) listed = listed || entry.key == absent;
        // A case may have written one of these names itself; it is then not absent and is skipped.
        if (listed) continue;
        EXPECT_FALSE(store.has_key(absent)) << absent;
        EXPECT_EQ(store.get_int(absent), 0);
        EXPECT_EQ(bits(store.get_float(absent)), bits(0.0f));
        EXPECT_EQ(store.get_string(absent), "");
    }
}

// Lets one test body run on any store. The backend owns whatever the stores share, so it has to
// outlive them; the tests declare it before the store, which is then destroyed first.
class Backend {
public:
    // Backends are destroyed through a pointer to this base, which needs a virtual destructor.
    virtual ~Backend() = default;
    // A store with what the last store opened here held.
    virtual std::unique_ptr<PrefsStore> open() = 0;
    // When false, the test ends before reopening, because a new store would start empty.
    virtual bool persists() const = 0;
};

class MemoryBackend final : public Backend {
public:
    // Each call gives a new store that shares nothing with the one before.
    std::unique_ptr<PrefsStore> open() override { return std::make_unique<engine::MemoryPrefs>(); }
    bool persists() const override { return false; }
};

class SqliteBackend final : public Backend {
public:
    // Opens the same scratch folder on each call, so a second store finds what the first one
    // saved. The earlier store must be closed first.
    std::unique_ptr<PrefsStore> open() override {
        platform::OpenedPrefs opened = platform::open_player_prefs(dir_.path());
        // EXPECT is used because the ASSERT macros return without a value and cannot be used in a
        // function that returns a store.
        EXPECT_TRUE(opened.persistent);
        EXPECT_EQ(prefs_test::joined(opened.notices), "");
        // Makes sure the tests run on the real SQLite store and not on a fallback.
        EXPECT_NE(dynamic_cast<platform::SqlitePrefs*>(opened.store.get()), nullptr);
        // A member of a local is not moved by a plain return, and a `unique_ptr` cannot be copied,
        // so the move has to be written out.
        return std::move(opened.store);
    }
    bool persists() const override { return true; }

private:
    // One folder for each backend object, removed along with it.
    prefs_test::ScratchDir dir_;
};

enum class BackendKind { Memory, Sqlite };

std::unique_ptr<Backend> make_backend(BackendKind kind) {
    if (kind == BackendKind::Memory) return std::make_unique<MemoryBackend>();
    return std::make_unique<SqliteBackend>();
}

// The parameter is a tuple because `testing::Combine` hands over its pairs in that form.
class PrefsStoreBehaviour : public testing::TestWithParam<std::tuple<BackendKind, PrefsCase>> {};

TEST_P(PrefsStoreBehaviour, HoldsWhatWasWritten) {
    const auto& [kind, c] = GetParam();
    std::unique_ptr<Backend> backend = make_backend(kind);
    std::unique_ptr<PrefsStore> store = backend->open();
    ASSERT_NE(store, nullptr);
    {
        SCOPED_TRACE("before any write");
        // A new store must list nothing and give each type's default for names never written.
        expect_holds(*store, {});
    }
    for (const Op& op : c.ops) apply(*store, op);
    {
        SCOPED_TRACE("after the writes");
        expect_holds(*store, c.expected);
    }
    if (!backend->persists()) return;
    // Closes the first store before the second open; assigning directly would open the new one
    // while the old one still held the file.
    store.reset();
    store = backend->open();
    SCOPED_TRACE("after reopening");
    expect_holds(*store, c.expected);
}

// Writes made in a later session act on what an earlier one saved, whichever
// write the session boundary falls after.
class PrefsStoreReopened : public testing::TestWithParam<PrefsCase> {};

TEST_P(PrefsStoreReopened, SameResultWhereverTheSessionEnds) {
    const PrefsCase& c = GetParam();
    // The bound is inclusive, so n writes give n + 1 places to cut. "DeleteAllThenWrite" has four,
    // and a split of 2 makes the second session delete what the first one saved; splits of 0 and 4
    // put all writes in one session.
    for (size_t split = 0; split <= c.ops.size(); ++split) {
        SCOPED_TRACE("reopened after " + std::to_string(split) + " writes");
        // A new backend in each round means a new folder, so no round sees what an earlier one
        // saved.
        SqliteBackend backend;
        std::unique_ptr<PrefsStore> store = backend.open();
        ASSERT_NE(store, nullptr);
        for (size_t i = 0; i < split; ++i) apply(*store, c.ops[i]);
        store.reset();
        store = backend.open();
        ASSERT_NE(store, nullptr);
        for (size_t i = split; i < c.ops.size(); ++i) apply(*store, c.ops[i]);
        // Checked within the second session, whose own later writes must already show on top of
        // the loaded values.
        expect_holds(*store, c.expected);
    }
}

INSTANTIATE_TEST_SUITE_P(Sqlite, PrefsStoreReopened, testing::ValuesIn(cases()),
                         [](const testing::TestParamInfo<PrefsCase>& param) { return param.param.name; });

// Puts the back end in front of the case name, as in "Sqlite_Empty", because test names within a
// suite have to be unique and each case is used twice.
std::string case_name(const testing::TestParamInfo<PrefsStoreBehaviour::ParamType>& info) {
    const auto& [kind, c] = info.param;
    return std::string(kind == BackendKind::Memory ? "Memory_" : "Sqlite_") + c.name;
}

// Combine pairs each back end with each case, so a new row in the table is tested on both without
// further work.
INSTANTIATE_TEST_SUITE_P(Prefs, PrefsStoreBehaviour,
                         testing::Combine(testing::Values(BackendKind::Memory, BackendKind::Sqlite),
                                          testing::ValuesIn(cases())),
                         case_name);

TEST(PrefValues, IdenticalComparesFloatsByBits) {
    EXPECT_TRUE(engine::pref_values_identical(PrefValue(0.6f), PrefValue(0.6f)));
    // The two zeros are equal to ==, yet must count as different so that writing one over the
    // other is not taken for no change.
    EXPECT_FALSE(engine::pref_values_identical(PrefValue(0.0f), PrefValue(-0.0f)));
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The same NaN is unequal to itself under ==, but its bits match.
    EXPECT_TRUE(engine::pref_values_identical(PrefValue(nan), PrefValue(nan)));
    // The numbers are equal but the types held differ, which is enough to make the values
    // different.
    EXPECT_FALSE(engine::pref_values_identical(PrefValue(1), PrefValue(1.0f)));
    EXPECT_FALSE(engine::pref_values_identical(PrefValue(""s), PrefValue(0)));
}

}  // namespace
