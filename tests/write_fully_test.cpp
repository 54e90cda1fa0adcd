/*
 * Drives write_fully with a fake descriptor whose replies are scripted, and checks what reached
 * it. Each case builds a fake_descriptor just before the call, which then goes through the shared
 * fake_descriptor::calls, so the object must be alive while write_fully runs. The cases count on
 * the fake taking whatever is offered once its scripted replies run out. The first two tests
 * expect every byte to arrive in order, the third a false result with the bytes before the failure
 * kept.
 */
#include "reporting/posix/write_fully.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "tests/fake_descriptor.h"

namespace martingale {
namespace {

const std::string block(512, 'x');

TEST(WriteFully, LosesNothingToShortInterruptedOrBlockedWrites) {
    struct reply_case {
        const char* name;
        std::vector<write_reply> replies;
        std::vector<int> poll_errors;
        // One poll is expected for each blocked write, and one more for each poll that is
        // interrupted: a single EAGAIN followed by two EINTR from poll makes 3.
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
        fake_descriptor fd{c.replies, c.poll_errors};
        EXPECT_TRUE(write_fully(1, block.data(), block.size(), fake_descriptor::calls)) << c.name;
        EXPECT_EQ(fd.received, block) << c.name;
        EXPECT_EQ(fd.polls, c.polls) << c.name;
    }
}

// Under a cap of 100 bytes a write, a block goes out in six pieces, each taken from
// where the one before stopped: only a block whose bytes differ shows that.
TEST(WriteFully, EachShortWriteGoesOnWhereTheOneBeforeStopped) {
    std::string text;
    for (std::size_t i = 0; i < 512; ++i) {
        // Runs through the 95 printable characters from space to '~'. As 95 does not divide 100, a
        // piece sent again from the wrong multiple of 100 would differ.
        text += static_cast<char>(' ' + i % 95);
    }
    // Six replies of 100 allow 600 bytes, so the sixth write carries only the last 12.
    fake_descriptor fd{std::vector<write_reply>(6, takes(100))};
    EXPECT_TRUE(write_fully(1, text.data(), text.size(), fake_descriptor::calls));
    EXPECT_EQ(fd.received, text);
}

TEST(WriteFully, FailsOnARealErrorOrAWriteOfNothing) {
    struct reply_case {
        const char* name;
        std::vector<write_reply> replies;
        std::vector<int> poll_errors;
        std::size_t received;
    };
    const std::vector<reply_case> cases{
        {"no space", {fails(ENOSPC)}, {}, 0},
        {"closed descriptor", {fails(EBADF)}, {}, 0},
        {"broken pipe after a short write", {takes(200), fails(EPIPE)}, {}, 200},
        {"nothing accepted", {takes(0)}, {}, 0},
        {"would block, then poll fails", {takes(100), fails(EAGAIN)}, {EINTR, ENOMEM}, 100},
    };
    for (const auto& c : cases) {
        fake_descriptor fd{c.replies, c.poll_errors};
        EXPECT_FALSE(write_fully(1, block.data(), block.size(), fake_descriptor::calls)) << c.name;
        EXPECT_EQ(fd.received.size(), c.received) << c.name;
        // As many writes as scripted replies means that the failing reply was the last one asked
        // for.
        EXPECT_EQ(fd.writes.size(), c.replies.size()) << c.name << ": no retry after the failure";
        EXPECT_EQ(fd.polls, static_cast<int>(c.poll_errors.size())) << c.name;
    }
}

}  // namespace
}  // namespace martingale
