#include "platform/data_dir.hpp"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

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

}  // namespace

std::filesystem::path player_data_dir(const std::optional<std::string>& override_dir) {
    if (override_dir && !override_dir->empty()) return std::filesystem::path(*override_dir);
    // A relative XDG_DATA_HOME is invalid and is to be ignored.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/') {
        return std::filesystem::path(xdg) / "alibi";
    }
    return std::filesystem::path(home_dir()) / ".local" / "share" / "alibi";
}

}  // namespace platform
