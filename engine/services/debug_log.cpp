#include "engine/services/debug_log.hpp"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace engine {

namespace {

std::string escape_line_breaks(std::string_view text) {
    std::string line;
    line.reserve(text.size());
    for (char c : text) {
        if (c == '\n') {
            line += "\\n";
        } else if (c == '\r') {
            line += "\\r";
        } else {
            line += c;
        }
    }
    return line;
}

}  // namespace

DebugLog::DebugLog(std::size_t history_limit) : history_limit_(std::max<std::size_t>(history_limit, 1)) {}

bool DebugLog::write(std::string_view text) {
    std::string line = escape_line_breaks(text);
    std::lock_guard lock(mutex_);
    bool ok = true;
    if (file_) {
        // Flushed per line so a crash keeps everything logged before it.
        errno = 0;
        const bool failed = std::fputs(line.c_str(), file_.get()) == EOF ||
                            std::fputc('\n', file_.get()) == EOF || std::fflush(file_.get()) != 0;
        if (failed) {
            const int err = errno;
            file_error_ = "could not write the log file " + file_path_.string() +
                          (err ? ": " + std::string(std::strerror(err)) : std::string()) +
                          "; the log is now kept in memory only";
            file_.reset();
            ok = false;
        }
    }
    history_.push_back(std::move(line));
    ++written_;
    if (history_.size() > history_limit_) history_.pop_front();
    return ok;
}

std::vector<std::string> DebugLog::take_new() {
    std::lock_guard lock(mutex_);
    const std::uint64_t first_kept = written_ - history_.size();
    const std::uint64_t from = std::max(taken_, first_kept);
    taken_ = written_;
    return {history_.begin() + static_cast<std::ptrdiff_t>(from - first_kept), history_.end()};
}

std::vector<std::string> DebugLog::all() const {
    std::lock_guard lock(mutex_);
    return {history_.begin(), history_.end()};
}

bool DebugLog::open_file(const std::filesystem::path& path) {
    std::lock_guard lock(mutex_);
    file_.reset();
    file_path_ = path;
    errno = 0;
    file_.reset(std::fopen(path.c_str(), "a"));
    if (!file_) {
        const int err = errno;
        file_error_ = "could not open the log file " + path.string() +
                      (err ? ": " + std::string(std::strerror(err)) : std::string()) +
                      "; the log is kept in memory only";
        return false;
    }
    file_error_.clear();
    return true;
}

void DebugLog::close_file() {
    std::lock_guard lock(mutex_);
    file_.reset();
}

bool DebugLog::file_open() const {
    std::lock_guard lock(mutex_);
    return file_ != nullptr;
}

std::string DebugLog::file_error() const {
    std::lock_guard lock(mutex_);
    return file_error_;
}

}  // namespace engine
