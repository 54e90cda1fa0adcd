#include "reporting/windows/write_loop.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "tests/reporting/windows/fake_handle.h"

namespace martingale {
namespace {

// Bytes that differ, so that a piece written from the wrong place shows.
std::string varied_buffer() {
    std::string text;
    for (std::size_t i = 0; i < 600; ++i) {
        text += static_cast<char>(' ' + i % 95);
    }
    return text;
}

TEST(WriteFileFully, LosesNothingToShortWrites) {
    struct reply_case {
        const char* name;
        std::vector<file_write_reply> replies;
        std::size_t writes;
    };
    const std::vector<reply_case> cases{
        {"all at once", {}, 1},
        {"capped at 100 bytes a write", std::vector<file_write_reply>(6, takes(100)), 6},
        {"one byte at a time", std::vector<file_write_reply>(599, takes(1)), 600},
    };
    const std::string text = varied_buffer();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fake_handle handle{c.replies};
        EXPECT_EQ(write_file_fully(nullptr, text.data(), text.size(), fake_handle::calls), write_result{});
        EXPECT_EQ(handle.received, text);
        EXPECT_EQ(handle.writes.size(), c.writes);
    }
}

TEST(WriteFileFully, TellsAGoneReaderFromEveryOtherFailure) {
    struct reply_case {
        const char* name;
        std::vector<file_write_reply> replies;
        write_outcome outcome;
        std::uint32_t error;
        std::size_t received;
    };
    const std::vector<reply_case> cases{
        {"anonymous pipe, reader closed", {fails(ERROR_NO_DATA)}, write_outcome::reader_gone, ERROR_NO_DATA, 0},
        {"pipe broken after a short write",
         {takes(200), fails(ERROR_BROKEN_PIPE)},
         write_outcome::reader_gone,
         ERROR_BROKEN_PIPE,
         200},
        {"pipe not connected",
         {fails(ERROR_PIPE_NOT_CONNECTED)},
         write_outcome::reader_gone,
         ERROR_PIPE_NOT_CONNECTED,
         0},
        {"disk full", {takes(100), fails(ERROR_DISK_FULL)}, write_outcome::failed, ERROR_DISK_FULL, 100},
        {"no standard output", {fails(ERROR_INVALID_HANDLE)}, write_outcome::failed, ERROR_INVALID_HANDLE, 0},
        {"read-only handle", {fails(ERROR_ACCESS_DENIED)}, write_outcome::failed, ERROR_ACCESS_DENIED, 0},
        {"nothing accepted", {takes(0)}, write_outcome::failed, 0, 0},
    };
    const std::string text = varied_buffer();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fake_handle handle{c.replies};
        const write_result result = write_file_fully(nullptr, text.data(), text.size(), fake_handle::calls);
        EXPECT_TRUE(result.outcome == c.outcome);
        EXPECT_EQ(result.error, c.error) << "the system's code carried";
        EXPECT_EQ(handle.received, text.substr(0, c.received));
        EXPECT_EQ(handle.writes.size(), c.replies.size()) << "no retry after the failure";
        EXPECT_TRUE(handle.exit_statuses.empty()) << "the caller decides what a gone reader means";
    }
}

}  // namespace
}  // namespace martingale
