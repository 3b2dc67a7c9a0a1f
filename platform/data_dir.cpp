#include "platform/data_dir.hpp"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <system_error>
#include <utility>

#include "platform/prefs/prefs_files.hpp"

namespace platform {

namespace {

std::string home_dir() {
    if (const char* home = std::getenv("HOME"); home && home[0] != '\0') return home;
    // No HOME (a service, a bare environment): ask the user database.
    if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir && entry->pw_dir[0] != '\0') {
        return entry->pw_dir;
    }
    return ".";
}

std::string errno_text(int err) { return std::error_code(err, std::generic_category()).message(); }

// A file or a dangling link where the folder (or one above it) should be, in plain words; empty when
// nothing is in the way. The system says only "Not a directory" or "File exists".
std::string what_is_in_the_way(const std::filesystem::path& folder) {
    using prefs_files::quoted;
    namespace fs = std::filesystem;
    for (fs::path at = folder; !at.empty(); at = at.parent_path()) {
        std::error_code ec;
        const fs::file_status own = fs::symlink_status(at, ec);
        if (ec || !fs::exists(own)) {
            if (at == at.parent_path()) break;
            continue;
        }
        const fs::file_status target = fs::status(at, ec);
        const std::string where = at == folder ? "the data folder " + quoted(folder)
                                               : "the data folder " + quoted(folder) + " could not be made: " +
                                                     quoted(at);
        if (fs::is_symlink(own) && !fs::exists(target)) return where + " is a link to a folder that does not exist";
        if (fs::exists(target) && !fs::is_directory(target)) return where + " is a file, not a folder";
        return "";
    }
    return "";
}

}  // namespace

std::filesystem::path player_data_dir(const std::optional<std::string>& override_dir) {
    if (override_dir && !override_dir->empty()) return std::filesystem::path(*override_dir);
    // A relative XDG_DATA_HOME is invalid and is to be ignored.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/') {
        return std::filesystem::path(xdg) / "alibi";
    }
    return std::filesystem::path(home_dir()) / ".local" / "share" / "alibi";
}

DataFolder::DataFolder(std::filesystem::path path, State state, std::string reason, int lock_fd, pid_t owner)
    : path_(std::move(path)), state_(state), reason_(std::move(reason)), lock_fd_(lock_fd), owner_(owner) {}

DataFolder::DataFolder(DataFolder&& other) noexcept
    : path_(std::move(other.path_)),
      state_(other.state_),
      reason_(std::move(other.reason_)),
      lock_fd_(std::exchange(other.lock_fd_, -1)),
      owner_(other.owner_) {}

DataFolder& DataFolder::operator=(DataFolder&& other) noexcept {
    if (this != &other) {
        if (lock_fd_ >= 0) ::close(lock_fd_);
        path_ = std::move(other.path_);
        state_ = other.state_;
        reason_ = std::move(other.reason_);
        lock_fd_ = std::exchange(other.lock_fd_, -1);
        owner_ = other.owner_;
    }
    return *this;
}

DataFolder::~DataFolder() {
    // Closing the file lets the lock go; the file stays for the next run.
    if (lock_fd_ >= 0) ::close(lock_fd_);
}

DataFolder DataFolder::claim(const std::filesystem::path& folder) {
    using prefs_files::quoted;
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        const std::string in_the_way = what_is_in_the_way(folder);
        if (!in_the_way.empty()) return {folder, State::ReadOnly, in_the_way};
        return {folder, State::ReadOnly,
                "the data folder " + quoted(folder) + " could not be made (" + ec.message() + ")"};
    }
    if (::access(folder.c_str(), W_OK) != 0) {
        return {folder, State::ReadOnly,
                "the data folder " + quoted(folder) + " cannot be written to (" + errno_text(errno) + ")"};
    }
    const std::filesystem::path lock_file = folder / kLockFileName;
    // Without blocking, and never through a link or into a pipe or a device.
    const int fd = ::open(lock_file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY, 0644);
    if (fd < 0) {
        return {folder, State::ReadOnly,
                "the lock file " + quoted(lock_file) + " could not be opened (" + errno_text(errno) + ")"};
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return {folder, State::ReadOnly, "the lock file " + quoted(lock_file) + " is not a regular file"};
    }
    // A record lock, not flock(): when it is taken, the system names the process that holds it.
    // The owner can let go between the refusal and the question who holds it; then
    // the folder is free and is taken, rather than refused in the name of nobody.
    for (int attempt = 1;; ++attempt) {
        struct flock whole {};
        whole.l_type = F_WRLCK;
        whole.l_whence = SEEK_SET;
        if (::fcntl(fd, F_SETLK, &whole) == 0) break;
        const int err = errno;
        if (err != EACCES && err != EAGAIN) {
            ::close(fd);
            return {folder, State::ReadOnly,
                    "the lock file " + quoted(lock_file) + " could not be locked (" + errno_text(err) + ")"};
        }
        struct flock holder {};
        holder.l_type = F_WRLCK;
        holder.l_whence = SEEK_SET;
        const bool asked = ::fcntl(fd, F_GETLK, &holder) == 0;
        if (asked && holder.l_type == F_UNLCK && attempt < 100) continue;
        const pid_t owner = asked && holder.l_type != F_UNLCK ? holder.l_pid : 0;
        ::close(fd);
        std::string who = owner > 0 ? "another copy of Alibi (process " + std::to_string(owner) + ")"
                                    : std::string("another copy of Alibi");
        return {folder, State::InUse, "the data folder " + quoted(folder) + " is in use by " + who, -1, owner};
    }
    // For people looking at the folder; the lock itself is what counts.
    const std::string pid_line = std::to_string(::getpid()) + "\n";
    if (::ftruncate(fd, 0) == 0) {
        [[maybe_unused]] const ssize_t written = ::pwrite(fd, pid_line.data(), pid_line.size(), 0);
    }
    return {folder, State::Owned, "", fd};
}

}  // namespace platform
