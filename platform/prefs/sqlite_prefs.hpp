#pragma once
// The player's preferences in an SQLite file. Every write is committed to disk
// before it returns; reads come from an in-memory copy, which stays exact
// because the connection holds the file's lock for as long as it is open.
// When a write cannot reach the disk (a full disk, say), the game plays on from
// the copy in memory and every later write tries again to save everything not
// yet saved, in one transaction, so nothing the player saw is lost once the
// disk takes writes again. Not thread-safe: use it from the main thread.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/prefs/memory_prefs.hpp"
#include "engine/prefs/prefs_store.hpp"

struct sqlite3;
struct sqlite3_stmt;

namespace platform {

class SqlitePrefs final : public engine::PrefsStore {
public:
    // Why a file could not be used as a store.
    enum class Problem {
        None,
        Missing,       // no file there
        Unreadable,    // not a store, damaged, or laid out in a way this game does not know
        NewerVersion,  // a store written by a newer version of the game
        InUse,         // another connection (another copy of the game) holds it
        NoAccess,      // this user may not read it; it may well be a good store
        ReadOnly,      // a valid store that cannot be written; its values are in read_only_entries
        Failed,        // anything else (out of memory, I/O error); the file may well be fine
    };

    struct OpenResult {
        std::unique_ptr<SqlitePrefs> store;  // set when problem is None
        Problem problem = Problem::None;
        std::string detail;  // plain words, when there is a problem
        std::vector<engine::PrefEntry> read_only_entries;
    };

    // Told in plain words when saving fails, once for each kind of failure
    // while saving keeps failing; told saved_again() when a save works again.
    struct SaveListener {
        std::function<void(const std::string& message)> failed;
        std::function<void()> saved_again;
    };

    // Opens and checks an existing store. Never changes a file that it reports
    // as unusable.
    static OpenResult open(const std::filesystem::path& file);
    // Creates a new empty store where there is no file yet. The file appears
    // complete or not at all.
    static OpenResult create(const std::filesystem::path& file);
    // Reads the values of an existing store that is not to be written (`why`
    // says why), from a private copy; the file is not touched. Problem is
    // ReadOnly with the values in read_only_entries, or what stops reading it.
    static OpenResult read_only(const std::filesystem::path& file, std::string why);

    struct Key {
    private:
        Key() = default;
        friend class SqlitePrefs;
    };
    // Only open() and create() make stores; the key keeps the constructor theirs.
    SqlitePrefs(Key, std::filesystem::path file, engine::MemoryPrefs cache);
    ~SqlitePrefs() override;
    SqlitePrefs(const SqlitePrefs&) = delete;
    SqlitePrefs& operator=(const SqlitePrefs&) = delete;

    int32_t get_int(std::string_view key) const override { return cache_.get_int(key); }
    float get_float(std::string_view key) const override { return cache_.get_float(key); }
    std::string get_string(std::string_view key) const override { return cache_.get_string(key); }
    bool has_key(std::string_view key) const override { return cache_.has_key(key); }

    void set_int(std::string_view key, int32_t value) override;
    void set_float(std::string_view key, float value) override;
    void set_string(std::string_view key, std::string_view value) override;
    void delete_key(std::string_view key) override;
    void delete_all() override;
    void flush() override;
    // The writes of a group reach the file in one transaction when the
    // outermost group ends: all of them or, if that fails, none (they are then
    // kept in memory and saved with the next write that succeeds).
    void begin_group() override;
    void end_group() override;

    std::vector<engine::PrefEntry> entries() const override { return cache_.entries(); }

    const std::filesystem::path& file() const { return file_; }
    // Why the last save failed, in plain words; empty while everything is saved.
    std::string unsaved_reason() const override { return unsaved_reason_; }
    void set_save_listener(SaveListener listener) { listener_ = std::move(listener); }

private:
    struct DbCloser {
        void operator()(sqlite3* db) const;
    };
    struct StatementFinalizer {
        void operator()(sqlite3_stmt* statement) const;
    };
    using Db = std::unique_ptr<sqlite3, DbCloser>;
    using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

    // What is wrong with the file before SQLite is let near it, if anything.
    static std::optional<OpenResult> check_file(const std::filesystem::path& file);
    static OpenResult open_in_place(const std::filesystem::path& file);
    static OpenResult open_and_check(const std::filesystem::path& file);
    static OpenResult open_copy_read_only(const std::filesystem::path& file, std::string why);

    void put(std::string_view key, engine::PrefValue value);
    // Writes every unsaved change in one transaction, unless a group is open.
    void save_unsaved();
    bool step(sqlite3_stmt* statement);
    void report_failure(int rc, const std::string& message);

    std::filesystem::path file_;
    engine::MemoryPrefs cache_;
    // Statements are declared after the connection so they are finalized first.
    Db db_;
    Statement upsert_;
    Statement delete_one_;
    Statement delete_every_;
    // Keys whose value in cache_ (or absence from it) is not in the file yet,
    // and whether the file still holds keys that were all deleted since.
    std::set<std::string, std::less<>> unsaved_keys_;
    bool unsaved_delete_all_ = false;
    int group_depth_ = 0;
    std::string unsaved_reason_;
    std::set<int> failures_told_;  // the kinds of failure told since saving last worked
    SaveListener listener_;
};

}  // namespace platform
