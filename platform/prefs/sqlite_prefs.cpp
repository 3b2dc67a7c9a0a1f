#include "platform/prefs/sqlite_prefs.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <unistd.h>

#include <bit>
#include <cerrno>
#include <cstring>
#include <optional>
#include <system_error>
#include <utility>

#include "platform/prefs/prefs_files.hpp"

namespace platform {

namespace {

namespace fs = std::filesystem;
using engine::PrefValue;
using prefs_files::quoted;
using prefs_files::with_suffix;
using Problem = SqlitePrefs::Problem;

// 'Alib' in the file header tells our stores from any other SQLite file before
// SQLite is let near it.
constexpr uint32_t kApplicationId = 0x416c6962;
constexpr int kSchemaVersion = 1;

// The type column is the index of the value in engine::PrefValue. Floats are
// kept as their bit pattern: a REAL column turns -0.0 into 0 and NaN into NULL.
constexpr const char* kTableSql =
    "CREATE TABLE prefs (\n"
    "    key TEXT PRIMARY KEY NOT NULL,\n"
    "    type INTEGER NOT NULL,\n"
    "    value NOT NULL,\n"
    "    CHECK ((type = 0 AND typeof(value) = 'integer' AND value BETWEEN -2147483648 AND 2147483647)\n"
    "        OR (type = 1 AND typeof(value) = 'integer' AND value BETWEEN 0 AND 4294967295)\n"
    "        OR (type = 2 AND typeof(value) = 'text'))\n"
    ") WITHOUT ROWID";

SqlitePrefs::OpenResult failure(Problem problem, std::string detail) {
    SqlitePrefs::OpenResult result;
    result.problem = problem;
    result.detail = std::move(detail);
    return result;
}

// How an SQLite error on an existing file is to be understood.
Problem problem_for(int rc) {
    switch (rc & 0xff) {
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB:
        case SQLITE_FORMAT: return Problem::Unreadable;
        case SQLITE_BUSY:
        case SQLITE_LOCKED: return Problem::InUse;
        case SQLITE_READONLY:
        case SQLITE_CANTOPEN:
        case SQLITE_PERM:
        case SQLITE_AUTH: return Problem::ReadOnly;
        default: return Problem::Failed;
    }
}

std::string describe_error(sqlite3* db, int rc) {
    std::string text = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    if ((rc & 0xff) == SQLITE_CORRUPT || (rc & 0xff) == SQLITE_NOTADB) return "it is damaged: " + text;
    return text;
}

SqlitePrefs::OpenResult sqlite_failure(sqlite3* db, int rc) {
    return failure(problem_for(rc), describe_error(db, rc));
}

struct StatementCloser {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using LocalStatement = std::unique_ptr<sqlite3_stmt, StatementCloser>;

int prepare(sqlite3* db, const char* sql, LocalStatement& out) {
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
    out.reset(raw);
    return rc;
}

int exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

// Runs a statement that answers with one text row, as most pragmas do.
int query_text(sqlite3* db, const char* sql, std::string& out) {
    LocalStatement statement;
    int rc = prepare(db, sql, statement);
    if (rc != SQLITE_OK) return rc;
    rc = sqlite3_step(statement.get());
    if (rc == SQLITE_DONE) {
        out.clear();
        return SQLITE_OK;
    }
    if (rc != SQLITE_ROW) return rc;
    const unsigned char* text = sqlite3_column_text(statement.get(), 0);
    out = text ? reinterpret_cast<const char*>(text) : "";
    return SQLITE_OK;
}

std::string column_string(sqlite3_stmt* statement, int column) {
    const unsigned char* text = sqlite3_column_text(statement, column);
    int bytes = sqlite3_column_bytes(statement, column);
    if (!text || bytes <= 0) return std::string();
    return std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(bytes));
}

// Reads one row of the prefs table; false when it holds what the table does
// not allow (integrity_check already refuses such rows; this keeps a row that
// slipped past it from becoming a wrong value).
bool read_row(sqlite3_stmt* row, PrefValue& out) {
    if (sqlite3_column_type(row, 0) != SQLITE_TEXT || sqlite3_column_type(row, 1) != SQLITE_INTEGER) return false;
    const sqlite3_int64 type = sqlite3_column_int64(row, 1);
    const int value_type = sqlite3_column_type(row, 2);
    if (type == 2) {
        if (value_type != SQLITE_TEXT) return false;
        out = column_string(row, 2);
        return true;
    }
    if (value_type != SQLITE_INTEGER) return false;
    const sqlite3_int64 v = sqlite3_column_int64(row, 2);
    if (type == 0 && v >= INT32_MIN && v <= INT32_MAX) {
        out = static_cast<int32_t>(v);
        return true;
    }
    if (type == 1 && v >= 0 && v <= UINT32_MAX) {
        out = std::bit_cast<float>(static_cast<uint32_t>(v));
        return true;
    }
    return false;
}

std::string errno_text(int err) { return std::error_code(err, std::generic_category()).message(); }

// Looks at the first bytes ourselves, so that a file that is not one of our
// stores is turned down without SQLite reading or changing anything in it.
std::optional<std::string> header_problem(const fs::path& file) {
    int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return "it could not be opened for reading (" + errno_text(errno) + ")";
    unsigned char header[100];
    size_t got = 0;
    while (got < sizeof header) {
        ssize_t n = ::read(fd, header + got, sizeof header - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            int err = errno;
            ::close(fd);
            return "it could not be read (" + errno_text(err) + ")";
        }
        if (n == 0) break;
        got += static_cast<size_t>(n);
    }
    ::close(fd);
    if (got == 0) return std::string("the file is empty");
    if (got < sizeof header || std::memcmp(header, "SQLite format 3", 16) != 0) {
        return std::string("it is not a database file");
    }
    uint32_t id = (uint32_t{header[68]} << 24) | (uint32_t{header[69]} << 16) | (uint32_t{header[70]} << 8) |
                  uint32_t{header[71]};
    if (id != kApplicationId) return std::string("it is a database, but not an Alibi preferences file");
    return std::nullopt;
}

void bind_text(sqlite3_stmt* statement, int index, std::string_view text) {
    // A null pointer would bind SQL NULL rather than an empty text. The text
    // outlives the step, so SQLite need not copy it.
    sqlite3_bind_text64(statement, index, text.empty() ? "" : text.data(), text.size(), nullptr, SQLITE_UTF8);
}

void bind_value(sqlite3_stmt* statement, int index, const PrefValue& value) {
    if (const int32_t* i = std::get_if<int32_t>(&value)) {
        sqlite3_bind_int64(statement, index, *i);
    } else if (const float* f = std::get_if<float>(&value)) {
        sqlite3_bind_int64(statement, index, std::bit_cast<uint32_t>(*f));
    } else {
        bind_text(statement, index, std::get<std::string>(value));
    }
}

// Built by appending: g++ 12 warns falsely (-Wrestrict) on "\"" + string at -O3.
std::string describe_key(std::string_view key) {
    std::string out(1, '"');
    out += key;
    out += '"';
    return out;
}

// prefs.sqlite3.new-<pid> and its side files, for processes no longer running.
void remove_stale_scratch_files(const fs::path& file) {
    const std::string prefix = file.filename().string() + ".new-";
    std::error_code ec;
    fs::path folder = file.parent_path().empty() ? fs::path(".") : file.parent_path();
    for (auto it = fs::directory_iterator(folder, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.compare(0, prefix.size(), prefix) != 0) continue;
        const std::string rest = name.substr(prefix.size());
        const size_t digits = rest.find_first_not_of("0123456789");
        if (digits == 0) continue;
        const std::string pid_text = rest.substr(0, digits);
        const long pid = pid_text.size() < 10 ? std::atol(pid_text.c_str()) : 0;
        if (pid <= 0 || (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM)) continue;
        std::error_code ignored;
        fs::remove(it->path(), ignored);
    }
}

}  // namespace

void SqlitePrefs::DbCloser::operator()(sqlite3* db) const { sqlite3_close_v2(db); }

void SqlitePrefs::StatementFinalizer::operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }

SqlitePrefs::SqlitePrefs(Key, fs::path file, engine::MemoryPrefs cache)
    : file_(std::move(file)), cache_(std::move(cache)) {}

SqlitePrefs::~SqlitePrefs() = default;

std::optional<SqlitePrefs::OpenResult> SqlitePrefs::check_file(const fs::path& file) {
    std::error_code ec;
    fs::file_status link = fs::symlink_status(file, ec);
    if (link.type() == fs::file_type::not_found) return failure(Problem::Missing, "there is no file");
    if (ec) return failure(Problem::Failed, "it could not be looked at (" + ec.message() + ")");
    fs::file_status target = fs::status(file, ec);
    if (target.type() == fs::file_type::not_found) {
        return failure(Problem::Unreadable, "it is a link to a file that does not exist");
    }
    if (ec) return failure(Problem::Failed, "it could not be looked at (" + ec.message() + ")");
    if (target.type() == fs::file_type::directory) return failure(Problem::Unreadable, "it is a folder, not a file");
    if (target.type() != fs::file_type::regular) return failure(Problem::Unreadable, "it is not a regular file");
    // A file this user may not read says nothing about what is in it.
    if (::access(file.c_str(), R_OK) != 0 && errno == EACCES) {
        return failure(Problem::NoAccess, "this user may not read it (" + errno_text(EACCES) + ")");
    }
    if (std::optional<std::string> problem = header_problem(file)) return failure(Problem::Unreadable, *problem);
    return std::nullopt;
}

SqlitePrefs::OpenResult SqlitePrefs::read_only(const fs::path& file, std::string why) {
    if (std::optional<OpenResult> problem = check_file(file)) return std::move(*problem);
    return open_copy_read_only(file, std::move(why));
}

SqlitePrefs::OpenResult SqlitePrefs::open(const fs::path& file) {
    if (std::optional<OpenResult> problem = check_file(file)) return std::move(*problem);

    fs::path folder = file.parent_path().empty() ? fs::path(".") : file.parent_path();
    if (::access(folder.c_str(), W_OK) != 0) {
        return open_copy_read_only(file, "the folder " + quoted(folder) + " cannot be written to (" +
                                             errno_text(errno) + ")");
    }
    if (::access(file.c_str(), W_OK) != 0) {
        return open_copy_read_only(file, "the file cannot be written to (" + errno_text(errno) + ")");
    }
    OpenResult result = open_in_place(file);
    if (result.problem == Problem::ReadOnly) return open_copy_read_only(file, result.detail);
    return result;
}

SqlitePrefs::OpenResult SqlitePrefs::open_in_place(const fs::path& file) {
    // Reading a WAL store makes SQLite create an empty log beside it. When the
    // file is turned down, that empty log is ours, not part of what is kept;
    // when it is in use, the log is the other copy's.
    const fs::path wal = with_suffix(file, "-wal");
    const bool had_wal = prefs_files::anything_at(wal);
    OpenResult result = open_and_check(file);
    if (result.problem != Problem::None && result.problem != Problem::InUse && !had_wal) {
        std::error_code ec;
        if (fs::is_regular_file(wal, ec) && fs::file_size(wal, ec) == 0 && !ec) fs::remove(wal, ec);
    }
    return result;
}

SqlitePrefs::OpenResult SqlitePrefs::open_and_check(const fs::path& file) {
    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_EXRESCODE, nullptr);
    Db db(raw);
    if (rc != SQLITE_OK) return sqlite_failure(raw, rc);

    // Until the file has passed every check, closing must not fold the log into
    // it: a file that is turned down is kept exactly as it was found.
    sqlite3_db_config(raw, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_busy_timeout(raw, 200);
    // Holding the file's lock for the whole session keeps the read cache exact:
    // no other connection can change the file behind it. It also means SQLite
    // needs no shared-memory index file.
    if ((rc = exec(raw, "PRAGMA locking_mode=EXCLUSIVE")) != SQLITE_OK) return sqlite_failure(raw, rc);

    std::string check;
    if ((rc = query_text(raw, "PRAGMA integrity_check", check)) != SQLITE_OK) return sqlite_failure(raw, rc);
    if (check != "ok") return failure(Problem::Unreadable, "it is damaged: " + check);

    std::string version_text;
    if ((rc = query_text(raw, "PRAGMA user_version", version_text)) != SQLITE_OK) {
        return sqlite_failure(raw, rc);
    }
    int version = std::atoi(version_text.c_str());
    if (version > kSchemaVersion) {
        return failure(Problem::NewerVersion, "it was saved by a newer version of Alibi");
    }
    std::string table_sql;
    if ((rc = query_text(raw, "SELECT sql FROM sqlite_schema WHERE type = 'table' AND name = 'prefs'",
                         table_sql)) != SQLITE_OK) {
        return sqlite_failure(raw, rc);
    }
    if (version != kSchemaVersion || table_sql != kTableSql) {
        return failure(Problem::Unreadable, "it does not hold the table this game keeps its preferences in");
    }
    // Anything beside the table (a trigger could rewrite a value as it is saved) is not ours.
    std::string stranger;
    if ((rc = query_text(raw,
                         "SELECT type || ' \"' || name || '\"' FROM sqlite_schema "
                         "WHERE NOT (type = 'table' AND name = 'prefs') LIMIT 1",
                         stranger)) != SQLITE_OK) {
        return sqlite_failure(raw, rc);
    }
    if (!stranger.empty()) {
        return failure(Problem::Unreadable, "it holds something this game did not make: the " + stranger);
    }

    engine::MemoryPrefs cache;
    {
        LocalStatement rows;
        if ((rc = prepare(raw, "SELECT key, type, value FROM prefs", rows)) != SQLITE_OK) {
            return sqlite_failure(raw, rc);
        }
        while ((rc = sqlite3_step(rows.get())) == SQLITE_ROW) {
            PrefValue value;
            if (!read_row(rows.get(), value)) {
                return failure(Problem::Unreadable, "it holds a value this game cannot read, under the key " +
                                                        describe_key(column_string(rows.get(), 0)));
            }
            cache.set(column_string(rows.get(), 0), std::move(value));
        }
        if (rc != SQLITE_DONE) return sqlite_failure(raw, rc);
    }

    if (sqlite3_db_readonly(raw, "main") == 1) {
        OpenResult result = failure(Problem::ReadOnly, "the file cannot be written to");
        result.read_only_entries = cache.entries();
        return result;
    }

    // WAL: a commit is one append to the log, and a kill at any point leaves
    // either the old or the new value. synchronous=FULL syncs the log on every
    // commit, so a committed value survives a power cut too, not only a kill;
    // the game writes when a setting changes, so one sync per write is cheap.
    std::string mode;
    if ((rc = query_text(raw, "PRAGMA journal_mode=WAL", mode)) != SQLITE_OK) return sqlite_failure(raw, rc);
    if (mode != "wal") return failure(Problem::Failed, "its log could not be switched on (mode " + mode + ")");
    if ((rc = exec(raw, "PRAGMA synchronous=FULL")) != SQLITE_OK) return sqlite_failure(raw, rc);
    sqlite3_db_config(raw, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);

    auto store = std::make_unique<SqlitePrefs>(Key{}, file, std::move(cache));
    const char* upsert =
        "INSERT INTO prefs (key, type, value) VALUES (?1, ?2, ?3) "
        "ON CONFLICT (key) DO UPDATE SET type = excluded.type, value = excluded.value";
    const char* sql[] = {
        upsert,
        "DELETE FROM prefs WHERE key = ?1",
        "DELETE FROM prefs",
    };
    Statement* targets[] = {&store->upsert_, &store->delete_one_, &store->delete_every_};
    for (size_t i = 0; i < std::size(sql); ++i) {
        sqlite3_stmt* statement = nullptr;
        rc = sqlite3_prepare_v3(raw, sql[i], -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr);
        targets[i]->reset(statement);
        if (rc != SQLITE_OK) return sqlite_failure(raw, rc);
    }
    store->db_ = std::move(db);
    OpenResult result;
    result.store = std::move(store);
    return result;
}

SqlitePrefs::OpenResult SqlitePrefs::open_copy_read_only(const fs::path& file, std::string why) {
    // SQLite cannot read a WAL store where it may not create its side files, so
    // the values are read from a private copy; the original is not touched.
    std::error_code ec;
    fs::path temp = fs::temp_directory_path(ec);
    if (ec) return failure(Problem::Failed, why + ", and no temporary folder was found to read it in");
    std::string pattern = (temp / "alibi-prefs-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) {
        return failure(Problem::Failed, why + ", and it could not be copied to be read (" + errno_text(errno) + ")");
    }
    struct RemoveWhenDone {
        fs::path folder;
        ~RemoveWhenDone() {
            std::error_code ignored;
            fs::remove_all(folder, ignored);
        }
    } scratch{fs::path(pattern)};

    fs::path copy = scratch.folder / "prefs";
    fs::copy_file(file, copy, ec);
    fs::path wal = with_suffix(file, "-wal");
    if (!ec && prefs_files::anything_at(wal)) fs::copy_file(wal, with_suffix(copy, "-wal"), ec);
    // The copies are ours to write: SQLite needs that to read a WAL store.
    for (const fs::path& copied : {copy, with_suffix(copy, "-wal")}) {
        if (!ec && prefs_files::anything_at(copied)) {
            fs::permissions(copied, fs::perms::owner_read | fs::perms::owner_write, ec);
        }
    }
    if (ec) return failure(Problem::Failed, why + ", and it could not be copied to be read (" + ec.message() + ")");

    OpenResult inner = open_in_place(copy);
    if (inner.problem == Problem::None) {
        OpenResult result = failure(Problem::ReadOnly, std::move(why));
        result.read_only_entries = inner.store->entries();
        return result;
    }
    if (inner.problem == Problem::Unreadable || inner.problem == Problem::NewerVersion) return inner;
    return failure(Problem::Failed, why + ", and it could not be read (" + inner.detail + ")");
}

SqlitePrefs::OpenResult SqlitePrefs::create(const fs::path& file) {
    if (prefs_files::anything_at(file)) return open(file);  // another copy made it meanwhile

    // The store is built under a scratch name and renamed into place once
    // complete, so a kill part-way never leaves a half-made store behind that
    // the next start would take for a damaged one. The name is this process's
    // own, so two copies starting at once never build in the same file.
    // Scratch files only ever hold an empty store, so leftovers of processes
    // that are gone can go.
    remove_stale_scratch_files(file);
    const std::string own_suffix = ".new-" + std::to_string(::getpid());
    fs::path scratch = with_suffix(file, own_suffix.c_str());
    {
        sqlite3* raw = nullptr;
        int rc = sqlite3_open_v2(scratch.c_str(), &raw,
                                 SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_EXRESCODE, nullptr);
        Db db(raw);
        if (rc != SQLITE_OK) return failure(Problem::Failed, describe_error(raw, rc));
        std::string setup = "PRAGMA locking_mode=EXCLUSIVE; PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL; "
                            "BEGIN; PRAGMA application_id=" +
                            std::to_string(static_cast<int32_t>(kApplicationId)) +
                            "; PRAGMA user_version=" + std::to_string(kSchemaVersion) + "; " + kTableSql +
                            "; COMMIT;";
        if ((rc = exec(raw, setup.c_str())) != SQLITE_OK) return failure(Problem::Failed, describe_error(raw, rc));
        // Closing folds the log into the file and syncs it.
        rc = sqlite3_close(db.release());
        if (rc != SQLITE_OK) return failure(Problem::Failed, sqlite3_errstr(rc));
    }
    std::error_code ec;
    if (!prefs_files::rename_no_replace(scratch, file, ec)) {
        std::error_code ignored;
        fs::remove(scratch, ignored);
        // Another copy put its new store in place first: that one is opened (or found in use).
        if (ec == std::errc::file_exists) return open(file);
        return failure(Problem::Failed, "the new file could not be put in place (" + ec.message() + ")");
    }
    prefs_files::sync_folder(file.parent_path());
    return open(file);
}

void SqlitePrefs::set_int(std::string_view key, int32_t value) { put(key, PrefValue(value)); }

void SqlitePrefs::set_float(std::string_view key, float value) { put(key, PrefValue(value)); }

void SqlitePrefs::set_string(std::string_view key, std::string_view value) {
    put(key, PrefValue(std::string(value)));
}

void SqlitePrefs::put(std::string_view key, PrefValue value) {
    // Writing what is already saved would cost a disk sync for nothing.
    const PrefValue* old = cache_.find(key);
    if (old && engine::pref_values_identical(*old, value) && !unsaved_keys_.contains(key)) return;
    cache_.set(key, std::move(value));
    unsaved_keys_.emplace(key);
    save_unsaved();
}

void SqlitePrefs::delete_key(std::string_view key) {
    if (!cache_.has_key(key) && !unsaved_keys_.contains(key)) return;
    cache_.delete_key(key);
    unsaved_keys_.emplace(key);
    save_unsaved();
}

void SqlitePrefs::delete_all() {
    if (cache_.empty() && unsaved_keys_.empty() && !unsaved_delete_all_) return;
    cache_.delete_all();
    unsaved_keys_.clear();
    unsaved_delete_all_ = true;
    save_unsaved();
}

void SqlitePrefs::flush() {
    // One more try for what could not be saved; then the log is moved into the
    // main file, which keeps the log small. Inside a group there is nothing to move yet.
    if (group_depth_ > 0) return;
    save_unsaved();
    if (unsaved_reason_.empty()) {
        sqlite3_wal_checkpoint_v2(db_.get(), nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    }
}

bool SqlitePrefs::step(sqlite3_stmt* statement) {
    const int rc = sqlite3_step(statement);
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    return rc == SQLITE_DONE;
}

void SqlitePrefs::save_unsaved() {
    if (group_depth_ > 0 || (unsaved_keys_.empty() && !unsaved_delete_all_)) return;
    sqlite3* db = db_.get();
    bool ok = exec(db, "BEGIN IMMEDIATE") == SQLITE_OK;
    if (ok && unsaved_delete_all_) ok = step(delete_every_.get());
    for (auto key = unsaved_keys_.begin(); ok && key != unsaved_keys_.end(); ++key) {
        if (const PrefValue* value = cache_.find(*key)) {
            bind_text(upsert_.get(), 1, *key);
            sqlite3_bind_int(upsert_.get(), 2, static_cast<int>(value->index()));
            bind_value(upsert_.get(), 3, *value);
            ok = step(upsert_.get());
        } else {
            bind_text(delete_one_.get(), 1, *key);
            ok = step(delete_one_.get());
        }
    }
    if (ok) ok = exec(db, "COMMIT") == SQLITE_OK;
    if (!ok) {
        // The code and words of the statement that failed, before the rollback replaces them.
        const int rc = sqlite3_extended_errcode(db);
        const std::string message = sqlite3_errmsg(db);
        if (!sqlite3_get_autocommit(db)) exec(db, "ROLLBACK");
        report_failure(rc, message);
        return;
    }
    unsaved_keys_.clear();
    unsaved_delete_all_ = false;
    if (unsaved_reason_.empty()) return;
    unsaved_reason_.clear();
    failures_told_.clear();
    if (listener_.saved_again) listener_.saved_again();
}

void SqlitePrefs::report_failure(int rc, const std::string& message) {
    const bool full = (rc & 0xff) == SQLITE_FULL;
    unsaved_reason_ = full ? "the disk is full" : message;
    if (!failures_told_.insert(rc & 0xff).second) return;
    if (listener_.failed) {
        listener_.failed("Could not save the preferences in " + quoted(file_) + " (" + unsaved_reason_ +
                         "); the game goes on and tries again with the next change.");
    }
}

void SqlitePrefs::begin_group() { ++group_depth_; }

void SqlitePrefs::end_group() {
    if (group_depth_ == 0 || --group_depth_ > 0) return;
    save_unsaved();
}

}  // namespace platform
