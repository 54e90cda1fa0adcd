// The POSIX side of standard output against a stand-in kernel: write_fully, and what the
// descriptor sink makes of its outcome.
#include "reporting/posix/descriptor_sink.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "tests/support/fake_output_stream.h"

namespace martingale {

// Names the outcome in test messages.
void PrintTo(write_outcome outcome, std::ostream* out) {
    *out << (outcome == write_outcome::written       ? "written"
             : outcome == write_outcome::reader_gone ? "reader_gone"
                                                     : "failed");
}

namespace {

const std::string buffer(512, 'x');

TEST(WriteFully, LosesNothingToShortInterruptedOrBlockedWrites) {
    struct reply_case {
        const char* name;
        std::vector<write_reply> replies;
        std::vector<int> poll_errors;
        int polls;
    };
    const std::vector<reply_case> cases{
        {"all at once", {}, {}, 0},
        {"short write", {takes(100)}, {}, 0},
        {"one byte at a time", std::vector<write_reply>(511, takes(1)), {}, 0},
        {"interrupted", {fails(EINTR), fails(EINTR)}, {}, 0},
        {"would block", {fails(EAGAIN)}, {}, 1},
        {"would block, then short", {fails(EWOULDBLOCK), takes(3), fails(EAGAIN), fails(EINTR)}, {}, 2},
        {"would block, poll interrupted", {fails(EAGAIN)}, {EINTR, EINTR}, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fake_descriptor fd{c.replies, c.poll_errors};
        EXPECT_EQ(write_fully(1, buffer.data(), buffer.size(), fake_descriptor::calls), write_outcome::written);
        EXPECT_EQ(fd.received, buffer);
        EXPECT_EQ(fd.polls, c.polls);
    }
}

// Under a cap of 100 bytes a write, a buffer goes out in six pieces, each taken from
// where the one before stopped: only a buffer whose bytes differ shows that.
TEST(WriteFully, EachShortWriteGoesOnWhereTheOneBeforeStopped) {
    std::string text;
    for (std::size_t i = 0; i < 512; ++i) {
        text += static_cast<char>(' ' + i % 95);
    }
    fake_descriptor fd{std::vector<write_reply>(6, takes(100))};
    EXPECT_EQ(write_fully(1, text.data(), text.size(), fake_descriptor::calls), write_outcome::written);
    EXPECT_EQ(fd.received, text);
}

TEST(WriteFully, TellsAGoneReaderFromEveryOtherFailure) {
    struct reply_case {
        const char* name;
        std::vector<write_reply> replies;
        std::vector<int> poll_errors;
        write_outcome outcome;
        std::size_t received;
    };
    const std::vector<reply_case> cases{
        {"pipe without a reader", {fails(EPIPE)}, {}, write_outcome::reader_gone, 0},
        {"broken pipe after a short write", {takes(200), fails(EPIPE)}, {}, write_outcome::reader_gone, 200},
        {"socket reset by its reader", {takes(10), fails(ECONNRESET)}, {}, write_outcome::reader_gone, 10},
        {"datagram socket whose reader has closed", {fails(ECONNREFUSED)}, {}, write_outcome::reader_gone, 0},
        {"no space", {fails(ENOSPC)}, {}, write_outcome::failed, 0},
        {"closed descriptor", {fails(EBADF)}, {}, write_outcome::failed, 0},
        {"input and output error", {takes(100), fails(EIO)}, {}, write_outcome::failed, 100},
        {"nothing accepted", {takes(0)}, {}, write_outcome::failed, 0},
        {"would block, then poll fails", {takes(100), fails(EAGAIN)}, {EINTR, ENOMEM}, write_outcome::failed, 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fake_descriptor fd{c.replies, c.poll_errors};
        EXPECT_EQ(write_fully(1, buffer.data(), buffer.size(), fake_descriptor::calls), c.outcome);
        EXPECT_EQ(fd.received.size(), c.received);
        EXPECT_EQ(fd.writes.size(), c.replies.size()) << "no retry after the failure";
        EXPECT_EQ(fd.polls, static_cast<int>(c.poll_errors.size()));
        EXPECT_TRUE(fd.exit_statuses.empty()) << "the caller decides what a gone reader means";
    }
}

// A gone reader ends the process; any other failure makes the stream go silent.
TEST(DescriptorSink, AFailedWriteEndsTheProcessOnlyWhenTheReaderHasGone) {
    struct failure_case {
        const char* name;
        int error;
        std::vector<int> exit_statuses;
    };
    const std::vector<failure_case> cases{
        {"pipe without a reader", EPIPE, {141}},
        {"socket reset by its reader", ECONNRESET, {141}},
        {"datagram socket whose reader has closed", ECONNREFUSED, {141}},
        {"no space", ENOSPC, {}},
        {"closed descriptor", EBADF, {}},
    };
    const std::string text(3000, 'x');
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fake_output_stream stream{{takes(600), fails(c.error)}};
        stream.out << text;
        EXPECT_EQ(stream.fd.exit_statuses, c.exit_statuses);
        EXPECT_TRUE(stream.out.bad());
        EXPECT_EQ(stream.fd.writes.size(), 2u) << "nothing written after the failure";
        EXPECT_EQ(stream.fd.received, text.substr(0, 512));
    }
}

}  // namespace
}  // namespace martingale
