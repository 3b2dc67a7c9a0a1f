#pragma once
// Small file operations the preferences code needs to never lose a file.

#include <filesystem>
#include <string>
#include <system_error>

namespace platform::prefs_files {

// Renames without replacing anything at `to`; fails with errc::file_exists
// when something is already there.
bool rename_no_replace(const std::filesystem::path& from, const std::filesystem::path& to,
                       std::error_code& error);

// Makes renames and new files in the folder survive a power cut. Best effort.
void sync_folder(const std::filesystem::path& folder);

// The path in double quotes, for messages.
std::string quoted(const std::filesystem::path& path);

// Whether anything (a file, a folder, a dangling link) is at the path; an
// error while looking counts as something being there.
bool anything_at(const std::filesystem::path& path);

std::filesystem::path with_suffix(std::filesystem::path path, const char* suffix);

// Copies that open the same folder at once take turns with this (an flock() on
// the folder), from looking for the store until holding its lock. Without it one
// copy can take another's new store log for a leftover and move it aside, or two
// can each hold SQLite's read lock while waiting for the other's, until both give
// up. Where the file system has no such locks there are no turns, as before.
class FolderTurn {
public:
    explicit FolderTurn(const std::filesystem::path& folder);
    ~FolderTurn();
    FolderTurn(const FolderTurn&) = delete;
    FolderTurn& operator=(const FolderTurn&) = delete;

    // False when another copy kept its turn for far longer than opening takes.
    bool ours() const { return ours_; }

private:
    int fd_ = -1;
    bool ours_ = true;
};

}  // namespace platform::prefs_files
