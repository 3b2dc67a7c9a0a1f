/*
 * Checks an analytics sink that appends each event to a file as one JSON object per line, stamped
 * by a clock the test supplies. The tests send events, then read the file back and compare the
 * parsed lines. The failure tests make the place unwritable, absent or full, and check that events
 * are counted as lost, that the trouble is reported once, and that later events are written whole
 * when there is room again. Each test works in its own scratch folder.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/json.hpp"
#include "engine/services/analytics.hpp"
#include "platform/analytics/file_analytics.hpp"
#include "prefs_test_support.hpp"

namespace {

namespace fs = std::filesystem;
using platform::FileAnalytics;

// A file that cannot be opened gives an empty list, as getline fails at once; callers therefore
// assert the count before they index.
std::vector<engine::Json> read_lines(const fs::path& file) {
    std::vector<engine::Json> lines;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) lines.push_back(engine::Json::parse(line));
    return lines;
}

TEST(FileAnalytics, EachEventIsOneLineWithTimeAndKind) {
    prefs_test::ScratchDir dir;
    const fs::path file = dir.path() / "analytics.jsonl";
    double now = 0.0;
    // The clock reads now by reference, so assigning to it sets the time of the next event. The
    // values used, such as 2.25, are exact in binary, which lets the times be compared with ==.
    FileAnalytics sink(file, [&now] { return now; });

    now = 0.5;
    sink.initialise_analytics();
    bool social_up = false;
    now = 1.0;
    sink.initialise_social([&] { social_up = true; });
    EXPECT_TRUE(social_up);
    EXPECT_TRUE(sink.social_initialised());
    now = 2.25;
    // The empty sub-level and the score of -1 are expected in the file as given, not left out.
    sink.progression_event(engine::ProgressionStatus::Start, "Level1", "", -1);
    now = 3.0;
    sink.progression_event(engine::ProgressionStatus::Fail, "Level1", "", -1);
    now = 4.0;
    // Starts as a value the sink should not give, so finding NotDetermined afterwards proves that
    // the callback ran before the request returned.
    engine::TrackingStatus answer = engine::TrackingStatus::Authorised;
    sink.request_tracking_authorisation([&](engine::TrackingStatus s) { answer = s; });
    EXPECT_EQ(answer, engine::TrackingStatus::NotDetermined);
    now = 5.0;
    sink.log_app_activation();

    const auto lines = read_lines(file);
    ASSERT_EQ(lines.size(), 6u);
    const std::vector<std::pair<double, std::string>> expected = {
        {0.5, "analytics_init"}, {1.0, "social_init"},      {2.25, "progression"},
        {3.0, "progression"},    {4.0, "tracking_request"}, {5.0, "app_activation"}};
    for (size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i]["time"].get<double>(), expected[i].first) << i;
        EXPECT_EQ(lines[i]["kind"], expected[i].second) << i;
    }
    EXPECT_EQ(lines[2]["status"], "start");
    EXPECT_EQ(lines[2]["level"], "Level1");
    EXPECT_EQ(lines[2]["sub_level"], "");
    EXPECT_EQ(lines[2]["score"], -1);
    EXPECT_EQ(lines[3]["status"], "fail");
    EXPECT_EQ(lines[4]["status"], "not_determined");
    EXPECT_TRUE(sink.notice().empty());
}

TEST(FileAnalytics, AppendsToWhatAnEarlierRunWrote) {
    prefs_test::ScratchDir dir;
    const fs::path file = dir.path() / "analytics.jsonl";
    {
        // The block destroys this sink before the second one is made, as if one run had ended and
        // another begun.
        FileAnalytics first(file, [] { return 1.0; });
        first.progression_event(engine::ProgressionStatus::Complete, "Level2", "", -1);
    }
    // The second clock is behind the first, yet its line must come last: lines stand in the order
    // of writing, not of time.
    FileAnalytics second(file, [] { return 0.0; });
    second.progression_event(engine::ProgressionStatus::Start, "Level3", "", -1);
    const auto lines = read_lines(file);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["level"], "Level2");
    EXPECT_EQ(lines[0]["status"], "complete");
    EXPECT_EQ(lines[1]["level"], "Level3");
}

TEST(FileAnalytics, AnUnwritablePlaceIsReportedOnceAndNothingThrows) {
    prefs_test::ScratchDir dir;
    struct Case {
        const char* label;
        fs::path file;
    };
    fs::create_directories(dir.path() / "a_folder");
    ASSERT_EQ(::mkfifo((dir.path() / "pipe").c_str(), 0600), 0);  // no reader: opening must not wait
    const Case cases[] = {
        {"missing folder", dir.path() / "missing" / "analytics.jsonl"},
        {"a folder", dir.path() / "a_folder"},
        {"a pipe with no reader", dir.path() / "pipe"},
    };
    // Three events are sent to each place, so the count of lost lines reaches 3 while the report
    // callback runs once. The notice must name the path, so that the player can tell which place
    // failed.
    for (const Case& c : cases) {
        std::vector<std::string> reports;
        FileAnalytics sink(c.file, [] { return 0.0; },
                           [&](const std::string& notice) { reports.push_back(notice); });
        EXPECT_NO_THROW({
            sink.initialise_analytics();
            sink.progression_event(engine::ProgressionStatus::Start, "Level1", "", -1);
            sink.log_app_activation();
        }) << c.label;
        ASSERT_EQ(reports.size(), 1u) << c.label;
        EXPECT_EQ(reports[0], sink.notice()) << c.label;
        EXPECT_NE(sink.notice().find(c.file.string()), std::string::npos) << sink.notice();
        EXPECT_EQ(sink.lost_lines(), 3) << c.label;
    }
}

TEST(FileAnalytics, WritingResumesWhenThePlaceComesBack) {
    prefs_test::ScratchDir dir;
    const fs::path folder = dir.path() / "later";
    int reports = 0;
    FileAnalytics sink(folder / "analytics.jsonl", [] { return 0.0; }, [&](const std::string&) { ++reports; });
    // The folder does not exist yet, so this event is lost for good: it is not held back and
    // written later, which is why a single line is expected below.
    sink.log_app_activation();
    fs::create_directories(folder);
    sink.progression_event(engine::ProgressionStatus::Start, "Level1", "", -1);
    EXPECT_EQ(reports, 1);
    const auto lines = read_lines(folder / "analytics.jsonl");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["level"], "Level1");
}

TEST(FileAnalytics, ALineTheDiskTakesOnlyPartOfIsNotLeftToGlueTheNextOneOn) {
    prefs_test::ScratchDir dir;
    const fs::path file = dir.path() / "analytics.jsonl";
    std::vector<std::string> reports;
    FileAnalytics sink(file, [] { return 1.5; }, [&](const std::string& notice) { reports.push_back(notice); });
    sink.initialise_analytics();
    sink.log_app_activation();
    {
        // Room for a few more bytes only: the next event is cut part-way.
        prefs_test::FileSizeLimit full(fs::file_size(file) + 20);
        // Neither event fits in the 20 bytes left, so both count as lost, with one report between
        // them. Whatever part of them reached the file must not run into Level5, which is written
        // after the limit is lifted.
        sink.progression_event(engine::ProgressionStatus::Start, "Level3", "", -1);
        sink.progression_event(engine::ProgressionStatus::Start, "Level4", "", -1);
    }
    sink.progression_event(engine::ProgressionStatus::Complete, "Level5", "", 10);

    std::ifstream in(file);
    std::vector<std::string> kinds;
    for (std::string line; std::getline(in, line);) {
        // A leftover fragment joined to the next event would not parse as one object, so the test
        // stops here and shows the line.
        auto parsed = engine::parse_json(line);
        ASSERT_TRUE(parsed && parsed.value->is_object()) << "not one JSON object: " << line;
        // Events without a level give an empty string, hence the trailing space in "analytics_init
        // ".
        kinds.push_back((*parsed.value)["kind"].get<std::string>() + " " +
                        (*parsed.value).value("level", std::string()));
    }
    EXPECT_EQ(kinds, (std::vector<std::string>{"analytics_init ", "app_activation ", "progression Level5"}));
    EXPECT_EQ(sink.lost_lines(), 2);
    EXPECT_EQ(reports.size(), 1u);
}

}  // namespace
