#pragma once
// Opens the player's preferences in their data folder. Whatever is wrong with
// the folder or the file, the game gets a working store and plain-language
// notices saying what happened; a file is never deleted.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/prefs/prefs_store.hpp"

namespace platform {

inline constexpr const char* kPrefsFileName = "prefs.sqlite3";

struct OpenedPrefs {
    std::unique_ptr<engine::PrefsStore> store;  // never null
    // False when the store lives in memory only and nothing will be saved.
    bool persistent = false;
    // For the player and the log, in the order things happened.
    std::vector<std::string> notices;
    // Files moved out of the way, each under the new name it was given.
    std::vector<std::filesystem::path> kept_aside;
};

// The store is data_dir / "prefs.sqlite3"; the folder is created if missing.
// A file that cannot be used is renamed aside (with its SQLite side files) and
// a fresh store is started; if there is no way to save, the store is a
// MemoryPrefs and one notice says so. Never throws.
OpenedPrefs open_player_prefs(const std::filesystem::path& data_dir);

// For a data folder nothing may be written to (`why_not_saved` says why): the
// saved values are read, if they can be, into a MemoryPrefs, and one notice
// says that nothing will be saved. Changes nothing on disk. Never throws.
OpenedPrefs read_player_prefs(const std::filesystem::path& data_dir, const std::string& why_not_saved);

}  // namespace platform
