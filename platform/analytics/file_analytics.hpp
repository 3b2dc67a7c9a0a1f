#pragma once
// Analytics written to a local file: one JSON line per event, appended to the
// file (analytics.jsonl in the player's data folder). Each line is written whole
// or not at all, and only into a regular file; an empty path writes nothing (a
// data folder that is not to be written). There is no back end to
// wait for, so the social SDK is up at once and the tracking question is answered
// at once with "not determined" (nobody was asked). A failed write is reported
// once, through the callback and notice(), and never throws or blocks; later
// events keep trying. Main thread only.

#include <filesystem>
#include <functional>
#include <string>

#include "engine/services/analytics.hpp"

namespace platform {

class FileAnalytics : public engine::AnalyticsService {
public:
    // `clock`: seconds since start, written as each line's "time".
    // `on_failure`: told the first failure in plain words (may be empty).
    FileAnalytics(std::filesystem::path file, std::function<double()> clock,
                  std::function<void(const std::string&)> on_failure = {});
    ~FileAnalytics() override;
    FileAnalytics(const FileAnalytics&) = delete;
    FileAnalytics& operator=(const FileAnalytics&) = delete;

    void progression_event(engine::ProgressionStatus status, std::string level_name, std::string sub_level,
                           int score) override;
    void initialise_analytics() override;
    void request_tracking_authorisation(std::function<void(engine::TrackingStatus)> on_answer) override;
    void initialise_social(std::function<void()> on_initialised) override;
    bool social_initialised() const override { return social_initialised_; }
    void log_app_activation() override;

    const std::filesystem::path& file() const { return file_; }
    // The first failure in plain words; empty while every write has succeeded.
    const std::string& notice() const { return notice_; }
    // Lines that could not be written.
    int lost_lines() const { return lost_lines_; }

private:
    void write_line(const std::string& line);
    void fail(const std::string& why);

    std::filesystem::path file_;
    std::function<double()> clock_;
    std::function<void(const std::string&)> on_failure_;
    int fd_ = -1;
    bool social_initialised_ = false;
    std::string notice_;
    int lost_lines_ = 0;
};

}  // namespace platform
