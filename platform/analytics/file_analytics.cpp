/*
 * Turns game events into JSON lines and appends them to a file through one descriptor, opened by
 * the first event and kept until destruction or a failed write. The event methods build an object
 * from the time and a kind, add their own fields and pass the text to write_line. Failures there
 * end in fail, which keeps the count and the notice, so the event methods themselves return
 * nothing about them.
 */
#include "platform/analytics/file_analytics.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "engine/json.hpp"

namespace platform {

namespace {

engine::Json base_event(double time, const char* kind) {
    engine::Json event;
    event["time"] = time;
    event["kind"] = kind;
    return event;
}

}  // namespace

FileAnalytics::FileAnalytics(std::filesystem::path file, std::function<double()> clock,
                             std::function<void(const std::string&)> on_failure)
    : file_(std::move(file)), clock_(std::move(clock)), on_failure_(std::move(on_failure)) {}

FileAnalytics::~FileAnalytics() {
    if (fd_ >= 0) ::close(fd_);
}

void FileAnalytics::progression_event(engine::ProgressionStatus status, std::string level_name,
                                      std::string sub_level, int score) {
    engine::Json event = base_event(clock_ ? clock_() : 0.0, "progression");
    event["status"] = engine::progression_status_name(status);
    event["level"] = std::move(level_name);
    event["sub_level"] = std::move(sub_level);
    event["score"] = score;
    write_line(event.dump());
}

void FileAnalytics::initialise_analytics() {
    write_line(base_event(clock_ ? clock_() : 0.0, "analytics_init").dump());
}

void FileAnalytics::request_tracking_authorisation(std::function<void(engine::TrackingStatus)> on_answer) {
    constexpr engine::TrackingStatus answer = engine::TrackingStatus::NotDetermined;
    engine::Json event = base_event(clock_ ? clock_() : 0.0, "tracking_request");
    event["status"] = engine::tracking_status_name(answer);
    write_line(event.dump());
    // The answer arrives before this call returns, so a caller must be ready for its callback to
    // run inside the request.
    if (on_answer) on_answer(answer);
}

void FileAnalytics::initialise_social(std::function<void()> on_initialised) {
    // Set before the callback runs, so code called from it already sees social_initialised() as
    // true.
    social_initialised_ = true;
    write_line(base_event(clock_ ? clock_() : 0.0, "social_init").dump());
    if (on_initialised) on_initialised();
}

void FileAnalytics::log_app_activation() {
    write_line(base_event(clock_ ? clock_() : 0.0, "app_activation").dump());
}

void FileAnalytics::write_line(const std::string& line) {
    // With no path, nothing counts as lost and no notice is raised.
    if (file_.empty()) return;
    if (fd_ < 0) {
        struct stat info {};
        // Checked before opening, so a pipe or device already at the path is not opened at all. A
        // missing file passes, since open creates it.
        if (::stat(file_.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
            fail("the analytics file " + file_.string() + " is not a regular file");
            return;
        }
        // Non-blocking open: a pipe with no reader fails at once instead of waiting.
        fd_ = ::open(file_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0644);
        if (fd_ < 0) {
            fail("cannot open the analytics file " + file_.string() + ": " + std::strerror(errno));
            return;
        }
        // The path can come to name something else between the check above and the open, so the
        // opened descriptor itself is checked too.
        if (::fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode)) {
            ::close(fd_);
            fd_ = -1;
            fail("the analytics file " + file_.string() + " is not a regular file");
            return;
        }
    }
    const std::string text = line + "\n";
    // Where the line starts: a line the disk takes only part of is cut off again,
    // so the next one never runs on from half an event.
    const off_t start = ::lseek(fd_, 0, SEEK_END);
    size_t written = 0;
    while (written < text.size()) {
        const ssize_t n = ::write(fd_, text.data() + written, text.size() - written);
        // A signal arriving before any byte was taken is no failure; the same bytes are tried
        // again.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // The error text is taken before ftruncate and close, which can change errno. A result
            // of 0 counts as failure too, or the loop could spin forever.
            const std::string why = n < 0 ? std::strerror(errno) : "nothing was written";
            // With 200 bytes in the file and 30 of a 50-byte line taken, the file is cut back to
            // 200. If lseek failed, start is -1 and no cut is tried.
            if (written > 0 && start >= 0) {
                [[maybe_unused]] const int cut = ::ftruncate(fd_, start);
            }
            fail("cannot write to the analytics file " + file_.string() + ": " + why);
            // Reopen on the next event, in case the folder or disk comes back.
            ::close(fd_);
            fd_ = -1;
            return;
        }
        written += static_cast<size_t>(n);
    }
}

void FileAnalytics::fail(const std::string& why) {
    ++lost_lines_;
    // Later failures still raise the count, but the first reason stays and the callback is not
    // called again.
    if (!notice_.empty()) return;
    notice_ = why + " (analytics events are not being saved)";
    if (on_failure_) on_failure_(notice_);
}

}  // namespace platform
