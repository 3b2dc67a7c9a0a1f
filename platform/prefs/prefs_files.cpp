#include "platform/prefs/prefs_files.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <thread>

namespace platform::prefs_files {

namespace fs = std::filesystem;

bool rename_no_replace(const fs::path& from, const fs::path& to, std::error_code& error) {
    error.clear();
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    int err = errno;
    if (err == EINVAL || err == ENOSYS) {
        // A file system without no-replace renames: check, then rename. Only this
        // game writes here, so the gap between the two does not matter in practice.
        if (anything_at(to)) {
            error = std::make_error_code(std::errc::file_exists);
            return false;
        }
        if (::rename(from.c_str(), to.c_str()) == 0) return true;
        err = errno;
    }
    error = std::error_code(err, std::generic_category());
    return false;
}

void sync_folder(const fs::path& folder) {
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// Built by appending: g++ 12 warns falsely (-Wrestrict) on "\"" + string at -O3.
std::string quoted(const fs::path& path) {
    std::string out(1, '"');
    out += path.string();
    out += '"';
    return out;
}

bool anything_at(const fs::path& path) {
    std::error_code ec;
    return fs::symlink_status(path, ec).type() != fs::file_type::not_found;
}

fs::path with_suffix(fs::path path, const char* suffix) {
    path += suffix;
    return path;
}

FolderTurn::FolderTurn(const fs::path& folder) {
    fd_ = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd_ < 0) return;
    // Opening takes milliseconds; only a copy that is stopped or stuck keeps its
    // turn for this long, and then this one must not hang behind it.
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
        const int err = errno;
        if (err == EINTR) continue;
        if (err != EWOULDBLOCK || std::chrono::steady_clock::now() > give_up) {
            ours_ = err != EWOULDBLOCK;  // no locks here: no turns either
            ::close(fd_);
            fd_ = -1;
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

FolderTurn::~FolderTurn() {
    if (fd_ >= 0) ::close(fd_);  // lets the turn go
}

}  // namespace platform::prefs_files
