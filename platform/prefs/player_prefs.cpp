/*
 * Turns a data folder into a working preference store and the notices that explain how it came
 * about. Opening asks SqlitePrefs for the file and turns the Problem it answers into one of three
 * outcomes: the saved store, a fresh store after the old files were renamed, or a MemoryPrefs
 * carrying the reason. One OpenedPrefs is moved from helper to helper, so notices and kept names
 * gathered before a later failure still reach the caller. The folder turn is taken before the file
 * is looked at and held until the outcome is settled. Reading for a folder that must not change
 * takes no turn and moves or creates nothing there.
 */
#include "platform/prefs/player_prefs.hpp"

#include <ctime>
#include <exception>
#include <system_error>
#include <utility>

#include "engine/prefs/memory_prefs.hpp"
#include "platform/prefs/prefs_files.hpp"
#include "platform/prefs/sqlite_prefs.hpp"

namespace platform {

namespace {

namespace fs = std::filesystem;
using prefs_files::anything_at;
using prefs_files::quoted;
using prefs_files::with_suffix;
using Problem = SqlitePrefs::Problem;

// SQLite finds these files by the main file's name plus the suffix. Commits may still be in "-wal"
// alone, so a store that is renamed without its log can lose its latest values.
constexpr const char* kSideFileSuffixes[] = {"-wal", "-shm", "-journal"};

// `after`: more for the notice, beyond the reason the store gives.
OpenedPrefs memory_only(OpenedPrefs out, const std::string& reason,
                        const std::vector<engine::PrefEntry>& entries = {}, const std::string& after = "") {
    auto store = std::make_unique<engine::MemoryPrefs>(entries);
    store->set_unsaved_reason(reason);
    out.store = std::move(store);
    out.persistent = false;
    // The full stop is added here, so `reason` and `after` come without one. The notice goes
    // behind those already gathered, which keeps them in order.
    out.notices.push_back("Progress will not be saved this session: " + reason + after + ".");
    return out;
}

// Local time as eight digits, a dash and six digits: 15 characters and the terminator, well within
// the 32. Two calls in the same second give the same text, so callers cannot rely on it being
// unique.
std::string timestamp() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    if (std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local) == 0) return "unknown-time";
    return text;
}

// `moved_main` and `error` can both be set: the main file has its new name, but a side file stayed
// behind. Callers must look at each.
struct MoveResult {
    fs::path target;
    bool moved_main = false;
    std::vector<fs::path> moved;  // new names, main file first
    std::string error;            // empty when everything that was there moved
};

// The side names must be free too; otherwise a stray "-wal" already at the target would be taken
// for the log of the file moved there.
bool name_is_free(const fs::path& target) {
    if (anything_at(target)) return false;
    for (const char* suffix : kSideFileSuffixes) {
        if (anything_at(with_suffix(target, suffix))) return false;
    }
    return true;
}

// Moves the file (when move_main) and its SQLite side files to one new name
// next to it, keeping SQLite's naming so the set still opens together. Never
// replaces anything.
MoveResult move_aside(const fs::path& file, const std::string& label, bool move_main) {
    MoveResult result;
    const std::string stamp = timestamp();
    for (int attempt = 1; attempt <= 1000; ++attempt) {
        // With the label "unreadable" the first try is prefs.sqlite3.unreadable-<stamp>, the
        // second the same name with "-2" at the end, up to "-1000".
        fs::path target = with_suffix(file, ("." + label + "-" + stamp).c_str());
        if (attempt > 1) {
            // Appended piece by piece: g++ 12 warns falsely (-Wrestrict) on "-" + string here.
            target += "-";
            target += std::to_string(attempt);
        }
        if (!name_is_free(target)) continue;
        std::error_code ec;
        if (move_main) {
            // The main file goes first: if it cannot be moved, nothing has changed and its side
            // files still lie beside it.
            if (!prefs_files::rename_no_replace(file, target, ec)) {
                // The name was taken after the check above, so the next number is tried; another
                // error would likely meet every name, so it ends the attempt.
                if (ec == std::errc::file_exists) continue;
                result.error = ec.message();
                return result;
            }
            result.moved_main = true;
            result.moved.push_back(target);
        }
        result.target = target;
        for (const char* suffix : kSideFileSuffixes) {
            fs::path from = with_suffix(file, suffix);
            if (!anything_at(from)) continue;
            fs::path to = with_suffix(target, suffix);
            if (!prefs_files::rename_no_replace(from, to, ec)) {
                result.error = "its side file " + quoted(from) + " could not be moved (" + ec.message() + ")";
                // What has moved is not moved back. Leaving only the loop lets the folder still be
                // synced, and the caller gets both the new names and the error.
                break;
            }
            result.moved.push_back(to);
        }
        prefs_files::sync_folder(file.parent_path());
        return result;
    }
    result.error = "no free name was found for it";
    return result;
}

std::string join_quoted(const std::vector<fs::path>& paths) {
    std::string out;
    for (const fs::path& path : paths) {
        if (!out.empty()) out += ", ";
        out += quoted(path);
    }
    return out;
}

// No entries are passed on, so this session starts from empty preferences, not from the other
// copy's values.
OpenedPrefs in_use(OpenedPrefs out, const fs::path& file) {
    return memory_only(std::move(out),
                       "the preferences file " + quoted(file) + " is in use by another copy of Alibi that is running");
}

OpenedPrefs start_fresh(OpenedPrefs out, const fs::path& file) {
    // Side files without their store would be read into the new store as if
    // they were its own, so they go out of the way first.
    bool leftovers = false;
    for (const char* suffix : kSideFileSuffixes) leftovers = leftovers || anything_at(with_suffix(file, suffix));
    if (leftovers) {
        MoveResult moved = move_aside(file, "leftover", false);
        // Recorded before the error is looked at, so a move that stopped half-way still tells the
        // player where the moved files are.
        out.kept_aside.insert(out.kept_aside.end(), moved.moved.begin(), moved.moved.end());
        if (!moved.moved.empty()) {
            out.notices.push_back("Files left from an earlier preferences file were found without the file "
                                  "itself; they were kept as " +
                                  join_quoted(moved.moved) + ".");
        }
        if (!moved.error.empty()) {
            return memory_only(std::move(out), "files left from an earlier preferences file next to " +
                                                   quoted(file) + " could not be moved out of the way (" +
                                                   moved.error + ")");
        }
    }
    // If something has appeared at the name meanwhile, create() opens that instead, so InUse is a
    // possible answer here as well.
    SqlitePrefs::OpenResult created = SqlitePrefs::create(file);
    if (created.problem == Problem::InUse) return in_use(std::move(out), file);
    if (created.problem != Problem::None) {
        return memory_only(std::move(out), "a new preferences file could not be made in " +
                                               quoted(file.parent_path()) + " (" + created.detail + ")");
    }
    out.store = std::move(created.store);
    out.persistent = true;
    return out;
}

OpenedPrefs open_unguarded(const fs::path& data_dir) {
    OpenedPrefs out;
    const fs::path file = data_dir / kPrefsFileName;
    std::error_code ec;
    // A folder that already exists is not an error here.
    fs::create_directories(data_dir, ec);
    if (ec) {
        return memory_only(std::move(out),
                           "the data folder " + quoted(data_dir) + " could not be made (" + ec.message() + ")");
    }

    // A local of this function, so the turn lasts through move_aside() and start_fresh() below and
    // ends once the result is ready; by then a store that was opened holds its own lock.
    const prefs_files::FolderTurn turn(data_dir);
    if (!turn.ours()) return in_use(std::move(out), file);
    SqlitePrefs::OpenResult opened = SqlitePrefs::open(file);
    switch (opened.problem) {
        case Problem::None:
            out.store = std::move(opened.store);
            out.persistent = true;
            return out;
        case Problem::Missing: return start_fresh(std::move(out), file);
        case Problem::Unreadable: {
            // open() has already closed its connection to the file it turned down, so nothing here
            // still has it open during the rename.
            MoveResult moved = move_aside(file, "unreadable", true);
            if (!moved.moved_main) {
                return memory_only(std::move(out), "the preferences file " + quoted(file) + " could not be read (" +
                                                       opened.detail + ") and could not be moved out of the way (" +
                                                       moved.error + "), so it was left as it is");
            }
            out.kept_aside.insert(out.kept_aside.end(), moved.moved.begin(), moved.moved.end());
            out.notices.push_back("The saved preferences in " + quoted(file) + " could not be read (" +
                                  opened.detail + "). The file was kept as " + quoted(moved.target) +
                                  " and a new preferences file was started, so settings and progress begin "
                                  "again.");
            // A side file still under the old name would be read into the new store, so no new
            // store is made; the main file stays under its new name.
            if (!moved.error.empty()) {
                return memory_only(std::move(out), "the old preferences file was kept, but " + moved.error +
                                                       ", and a new file beside it would be mixed up with it");
            }
            return start_fresh(std::move(out), file);
        }
        // The values are not loaded either: the session starts empty and the file stays where it
        // is.
        case Problem::NewerVersion:
            return memory_only(std::move(out), "the preferences file " + quoted(file) +
                                                   " was saved by a newer version of Alibi, and this version "
                                                   "leaves it unchanged");
        case Problem::NoAccess:
            return memory_only(std::move(out), "the preferences file " + quoted(file) + " cannot be read, because " +
                                                   opened.detail + "; it was left in place");
        case Problem::InUse: return in_use(std::move(out), file);
        // The entries were read from a private copy; changes made to them in this session stay in
        // memory.
        case Problem::ReadOnly:
            return memory_only(std::move(out),
                               "the preferences file " + quoted(file) + " cannot be changed, because " +
                                   opened.detail + ". The saved settings and progress were loaded and can be used",
                               opened.read_only_entries);
        case Problem::Failed: break;
    }
    // Failed says nothing about the file's contents, so unlike an unreadable file it is not
    // renamed.
    return memory_only(std::move(out), "the preferences file " + quoted(file) + " could not be opened (" +
                                           opened.detail + "); it was left as it is");
}

OpenedPrefs read_unguarded(const fs::path& data_dir, const std::string& why) {
    const fs::path file = data_dir / kPrefsFileName;
    SqlitePrefs::OpenResult read = SqlitePrefs::read_only(file, why);
    switch (read.problem) {
        // ReadOnly is the good outcome here: read_only() reports it when the values were read,
        // with the entries filled in.
        case Problem::ReadOnly:
            return memory_only(OpenedPrefs{}, why, read.read_only_entries,
                               ". The saved settings and progress were loaded and can be used");
        // Nothing has been saved yet, so there is no second problem to tell about.
        case Problem::Missing: return memory_only(OpenedPrefs{}, why);
        case Problem::NoAccess:
            return memory_only(OpenedPrefs{}, why + ", and the preferences file " + quoted(file) +
                                                  " cannot be read either, because " + read.detail);
        // Unreadable, NewerVersion and Failed share the words below. An unreadable file is not
        // moved aside here, since the folder must stay unchanged.
        default: break;
    }
    return memory_only(OpenedPrefs{}, why + ", and the preferences file " + quoted(file) + " could not be read (" +
                                          read.detail + "); it was left as it is");
}

}  // namespace

OpenedPrefs read_player_prefs(const fs::path& data_dir, const std::string& why_not_saved) {
    try {
        return read_unguarded(data_dir, why_not_saved);
    } catch (const std::exception& error) {
        return memory_only(OpenedPrefs{}, why_not_saved + " (" + error.what() + ")");
    } catch (...) {
        return memory_only(OpenedPrefs{}, why_not_saved);
    }
}

OpenedPrefs open_player_prefs(const fs::path& data_dir) {
    try {
        // If this throws, the folder turn is let go before a handler runs, and the handler builds
        // its result from an empty OpenedPrefs.
        return open_unguarded(data_dir);
    } catch (const std::exception& error) {
        return memory_only(OpenedPrefs{}, std::string("the preferences could not be opened (") + error.what() + ")");
    } catch (...) {
        return memory_only(OpenedPrefs{}, "the preferences could not be opened");
    }
}

}  // namespace platform
