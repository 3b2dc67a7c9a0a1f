/*
 * Collects raw input in a buffer and cuts lines from it. next() tries the buffer first and polls
 * the descriptor only when no line is ready, so several lines that arrive in one read come out one
 * per call without waiting.
 */
#include "platform/desktop/window/line_reader.hpp"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

bool LineReader::take_line(std::string& line, size_t max_bytes) {
    size_t end = buffer_.find('\n');
    if (dropping_) {
        if (end == std::string::npos) {
            buffer_.clear();
            return false;
        }
        buffer_.erase(0, end + 1);
        dropping_ = false;
        end = buffer_.find('\n');
    }
    if (end == std::string::npos || end > max_bytes) {
        // With max_bytes 4, "abcdef\nxy\n" gives "abcd" and sets dropping_; the next call erases
        // "ef\n" and returns "xy".
        if (buffer_.size() > max_bytes) {
            line = buffer_.substr(0, max_bytes);
            buffer_.erase(0, max_bytes);
            dropping_ = true;
        } else if (ended_ && !buffer_.empty()) {
            line = buffer_;
            buffer_.clear();
        } else {
            return false;
        }
    } else {
        line = buffer_.substr(0, end);
        buffer_.erase(0, end + 1);
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return true;
}

LineReader::Status LineReader::next(std::string& line, int wait_ms, size_t max_bytes) {
    if (take_line(line, max_bytes)) return Status::Line;
    while (!ended_) {
        pollfd p{fd_, POLLIN, 0};
        const int ready = ::poll(&p, 1, wait_ms);
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) return Status::Nothing;
        char chunk[65536];
        const ssize_t n = ::read(fd_, chunk, sizeof chunk);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        // A read error counts as the end of input, just like a closed descriptor; what is already
        // buffered is still handed out.
        if (n <= 0) {
            ended_ = true;
        } else {
            buffer_.append(chunk, static_cast<size_t>(n));
        }
        if (take_line(line, max_bytes)) return Status::Line;
        wait_ms = 0;  // some input came; do not wait again for the rest of the line
        if (!ended_) return Status::Nothing;
    }
    return take_line(line, max_bytes) ? Status::Line : Status::End;
}

}  // namespace platform
