#pragma once
// The player's preferences in an SQLite file. Every write is committed to disk
// before it returns; reads come from an in-memory copy, which stays exact
// because the connection holds the file's lock for as long as it is open.
// Not thread-safe: use it from the main thread.

#include <filesystem>
#include <functional>
#include <memory>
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
        ReadOnly,      // a valid store that cannot be written; its values are in read_only_entries
        Failed,        // anything else (out of memory, I/O error); the file may well be fine
    };

    struct OpenResult {
        std::unique_ptr<SqlitePrefs> store;  // set when problem is None
        Problem problem = Problem::None;
        std::string detail;  // plain words, when there is a problem
        std::vector<engine::PrefEntry> read_only_entries;
    };

    using ErrorHandler = std::function<void(const std::string& message)>;

    // Opens and checks an existing store. Never changes a file that it reports
    // as unusable.
    static OpenResult open(const std::filesystem::path& file);
    // Creates a new empty store where there is no file yet. The file appears
    // complete or not at all.
    static OpenResult create(const std::filesystem::path& file);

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
    // One transaction; if any write in it fails, none of the group is kept,
    // in the file or in the values read back, and later writes of the same
    // group are dropped too.
    void begin_group() override;
    void end_group() override;

    std::vector<engine::PrefEntry> entries() const override { return cache_.entries(); }

    const std::filesystem::path& file() const { return file_; }
    // The last write that did not reach the disk, in plain words; empty while
    // every write succeeded. A failed write leaves the old value in place.
    const std::string& last_error() const { return last_error_; }
    void set_error_handler(ErrorHandler handler) { on_error_ = std::move(handler); }

private:
    struct DbCloser {
        void operator()(sqlite3* db) const;
    };
    struct StatementFinalizer {
        void operator()(sqlite3_stmt* statement) const;
    };
    using Db = std::unique_ptr<sqlite3, DbCloser>;
    using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

    static OpenResult open_in_place(const std::filesystem::path& file);
    static OpenResult open_and_check(const std::filesystem::path& file);
    static OpenResult open_copy_read_only(const std::filesystem::path& file, std::string why);

    void put(std::string_view key, engine::PrefValue value);
    bool run(sqlite3_stmt* statement, std::string_view what);
    void report(std::string message);
    // Takes the file and the cache back to where the group began.
    void abandon_group(const std::string& why);

    std::filesystem::path file_;
    engine::MemoryPrefs cache_;
    // Statements are declared after the connection so they are finalized first.
    Db db_;
    Statement upsert_;
    Statement delete_one_;
    Statement delete_every_;
    std::string last_error_;
    ErrorHandler on_error_;
    int group_depth_ = 0;
    bool group_abandoned_ = false;
    engine::MemoryPrefs group_start_;  // the values when the outermost group began
};

}  // namespace platform
