/*
 * Feeds LineReader through a real pipe, with the test writing at one end and the reader taking
 * lines from the other, all on one thread. Every read passes 0 as its second argument and must
 * return at once, or the test would hang.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <string>

#include "platform/desktop/window/line_reader.hpp"

using platform::LineReader;
using Status = LineReader::Status;

namespace {

class Lines : public testing::Test {
protected:
    Lines() { EXPECT_EQ(::pipe(fds), 0); }
    ~Lines() override {
        ::close(fds[0]);
        // Skipped after end_input, whose -1 prevents a second close.
        if (fds[1] >= 0) ::close(fds[1]);
    }
    void write_text(const std::string& s) {
        ASSERT_EQ(::write(fds[1], s.data(), s.size()), static_cast<ssize_t>(s.size()));
    }
    // Closing the only write end is what lets the reader see end of input.
    void end_input() {
        ::close(fds[1]);
        fds[1] = -1;
    }

    int fds[2] = {-1, -1};
};

TEST_F(Lines, WholeLinesComeOutOneByOneAndAHalfLineWaits) {
    LineReader reader(fds[0]);
    std::string line;
    EXPECT_EQ(reader.next(line, 0), Status::Nothing);
    write_text("{\"cmd\":\"step\"}\r\n{\"cmd\":\"state\"}\n{\"cmd\":");
    ASSERT_EQ(reader.next(line, 0), Status::Line);
    EXPECT_EQ(line, "{\"cmd\":\"step\"}") << "the \\r of a CRLF goes too";
    ASSERT_EQ(reader.next(line, 0), Status::Line);
    EXPECT_EQ(line, "{\"cmd\":\"state\"}");
    EXPECT_EQ(reader.next(line, 0), Status::Nothing) << "half a line is kept for later";
    write_text("\"quit\"}\n");
    ASSERT_EQ(reader.next(line, 0), Status::Line);
    EXPECT_EQ(line, "{\"cmd\":\"quit\"}");
}

TEST_F(Lines, TheEndOfInputGivesTheLastUnfinishedLineThenEnd) {
    LineReader reader(fds[0]);
    std::string line;
    write_text("a\nb");
    end_input();
    ASSERT_EQ(reader.next(line, 0), Status::Line);
    EXPECT_EQ(line, "a");
    ASSERT_EQ(reader.next(line, 0), Status::Line);
    EXPECT_EQ(line, "b");
    EXPECT_EQ(reader.next(line, 0), Status::End);
    EXPECT_EQ(reader.next(line, 0), Status::End);
}

TEST_F(Lines, AnOverLongLineIsCutOnceAndItsRestDropped) {
    LineReader reader(fds[0]);
    std::string line;
    write_text(std::string(25, 'x'));
    // With a limit of 10, the cut line comes out before its newline has arrived. The other 15 x's
    // and the 30 y's up to the newline are then dropped.
    EXPECT_EQ(reader.next(line, 0, 10), Status::Line);
    EXPECT_EQ(line, std::string(10, 'x'));
    write_text(std::string(30, 'y') + "\nnext\n");
    ASSERT_EQ(reader.next(line, 0, 10), Status::Line);
    EXPECT_EQ(line, "next") << "the rest of the long line never shows up as lines of its own";
}

}  // namespace
