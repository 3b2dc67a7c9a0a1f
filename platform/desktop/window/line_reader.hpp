#pragma once
// Lines from a file descriptor without blocking the caller for longer than it
// asks: the windowed automation reads its requests this way and keeps the
// window alive in between. POSIX.

#include <string>

namespace platform {

class LineReader {
public:
    enum class Status { Line, Nothing, End };

    explicit LineReader(int fd) : fd_(fd) {}

    // The next whole line (without its '\n' or "\r\n"), waiting up to `wait_ms`
    // for one. At the end of input a last line without '\n' still comes out.
    // A line longer than `max_bytes` is handed out cut at that length, and the
    // rest of it is dropped.
    Status next(std::string& line, int wait_ms, size_t max_bytes = size_t{1} << 21);

private:
    bool take_line(std::string& line, size_t max_bytes);

    int fd_;
    std::string buffer_;
    bool ended_ = false;
    bool dropping_ = false;  // inside the rest of an over-long line
};

}  // namespace platform
