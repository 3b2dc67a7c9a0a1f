#pragma once
// Where the player's preferences, analytics and log live, and who may write there.

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>

namespace platform {

// override_dir when given (and not empty), else $XDG_DATA_HOME/alibi when that
// is set and absolute, else $HOME/.local/share/alibi. Creates nothing.
std::filesystem::path player_data_dir(const std::optional<std::string>& override_dir);

inline constexpr const char* kLockFileName = "alibi.lock";

// The data folder for one run. One running copy of the game owns a folder: it
// holds a lock on the folder's lock file for as long as this object lives. The
// same object decides, once, whether anything may be written there; the store,
// the analytics and the log all follow that decision.
class DataFolder {
public:
    enum class State {
        Owned,     // ours to write
        ReadOnly,  // nothing is written; reason() says why
        InUse,     // another running copy owns it; reason() says which
    };

    // Makes the folder if it is missing, then takes it, never waiting.
    static DataFolder claim(const std::filesystem::path& folder);

    DataFolder(DataFolder&& other) noexcept;
    DataFolder& operator=(DataFolder&& other) noexcept;
    DataFolder(const DataFolder&) = delete;
    DataFolder& operator=(const DataFolder&) = delete;
    ~DataFolder();

    const std::filesystem::path& path() const { return path_; }
    State state() const { return state_; }
    bool writable() const { return state_ == State::Owned; }
    // Plain words, empty when the folder is ours.
    const std::string& reason() const { return reason_; }
    // The process that owns the folder when it is in use, else 0.
    pid_t owner() const { return owner_; }

private:
    DataFolder(std::filesystem::path path, State state, std::string reason, int lock_fd = -1, pid_t owner = 0);

    std::filesystem::path path_;
    State state_;
    std::string reason_;
    int lock_fd_;
    pid_t owner_;
};

}  // namespace platform
