// The POSIX write loop against a stand-in kernel, and at an offset of a real file: every
// byte written however the kernel splits them, and the system's code of a failure kept.
#include "reporting/posix/write_loop.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/fake_descriptor.h"

namespace martingale {

// Names the result in test messages.
void PrintTo(const write_result& result, std::ostream* out) {
    *out << (result.outcome == write_outcome::written       ? "written"
             : result.outcome == write_outcome::reader_gone ? "reader_gone"
                                                            : "failed")
         << " (error " << result.error << ")";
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
        EXPECT_EQ(write_fully(1, buffer.data(), buffer.size(), fake_descriptor::calls), write_result{});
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
    EXPECT_EQ(write_fully(1, text.data(), text.size(), fake_descriptor::calls), write_result{});
    EXPECT_EQ(fd.received, text);
}

TEST(WriteFully, TellsAGoneReaderFromEveryOtherFailure) {
    struct reply_case {
        const char* name;
        std::vector<write_reply> replies;
        std::vector<int> poll_errors;
        write_outcome outcome;
        int error;  // the system's code the result carries
        std::size_t received;
    };
    const std::vector<reply_case> cases{
        {"pipe without a reader", {fails(EPIPE)}, {}, write_outcome::reader_gone, EPIPE, 0},
        {"broken pipe after a short write", {takes(200), fails(EPIPE)}, {}, write_outcome::reader_gone, EPIPE, 200},
        {"socket reset by its reader", {takes(10), fails(ECONNRESET)}, {}, write_outcome::reader_gone, ECONNRESET, 10},
        {"datagram socket whose reader has closed",
         {fails(ECONNREFUSED)},
         {},
         write_outcome::reader_gone,
         ECONNREFUSED,
         0},
        {"no space", {fails(ENOSPC)}, {}, write_outcome::failed, ENOSPC, 0},
        {"closed descriptor", {fails(EBADF)}, {}, write_outcome::failed, EBADF, 0},
        {"input and output error", {takes(100), fails(EIO)}, {}, write_outcome::failed, EIO, 100},
        {"nothing accepted", {takes(0)}, {}, write_outcome::failed, 0, 0},
        {"would block, then poll fails",
         {takes(100), fails(EAGAIN)},
         {EINTR, ENOMEM},
         write_outcome::failed,
         ENOMEM,
         100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fake_descriptor fd{c.replies, c.poll_errors};
        EXPECT_EQ(write_fully(1, buffer.data(), buffer.size(), fake_descriptor::calls),
                  (write_result{c.outcome, static_cast<std::uint32_t>(c.error)}));
        EXPECT_EQ(fd.received.size(), c.received);
        EXPECT_EQ(fd.writes.size(), c.replies.size()) << "no retry after the failure";
        EXPECT_EQ(fd.polls, static_cast<int>(c.poll_errors.size()));
        EXPECT_TRUE(fd.exit_statuses.empty()) << "the caller decides what a gone reader means";
    }
}

// A file made for the test, open for reading and writing, removed once the test ends.
struct scratch_file {
    std::string path = testing::TempDir() + "write_loop_test_XXXXXX";
    int fd = mkstemp(path.data());

    ~scratch_file() {
        close(fd);
        unlink(path.c_str());
    }
};

std::string contents(int fd) {
    std::string text(64, '\0');
    const ssize_t n = pread(fd, text.data(), text.size(), 0);
    text.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    return text;
}

// At an offset: the bytes land there, past the end too, and where the descriptor stands
// stays where it was.
TEST(WriteFullyAt, WritesAtTheOffsetAndLeavesTheDescriptorWhereItStands) {
    struct offset_case {
        off_t offset;
        std::string expected;
    };
    const std::vector<offset_case> cases{
        {0, "XYZdefghij"},
        {5, "abcdeXYZij"},
        {8, "abcdefghXYZ"},
        {12, std::string("abcdefghij\0\0XYZ", 15)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("at " + std::to_string(c.offset));
        scratch_file file;
        ASSERT_GE(file.fd, 0);
        ASSERT_EQ(write(file.fd, "abcdefghij", 10), 10);
        ASSERT_EQ(lseek(file.fd, 3, SEEK_SET), 3);
        EXPECT_EQ(write_fully_at(file.fd, "XYZ", c.offset), write_result{});
        EXPECT_EQ(contents(file.fd), c.expected);
        EXPECT_EQ(lseek(file.fd, 0, SEEK_CUR), 3);
    }
}

TEST(WriteFullyAt, CarriesTheSystemsCodeOfAFailure) {
    scratch_file file;
    ASSERT_GE(file.fd, 0);
    const int read_only = open(file.path.c_str(), O_RDONLY);
    ASSERT_GE(read_only, 0);
    EXPECT_EQ(write_fully_at(read_only, "XYZ", 0), (write_result{write_outcome::failed, EBADF}));
    close(read_only);
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    EXPECT_EQ(write_fully_at(ends[1], "XYZ", 0), (write_result{write_outcome::failed, ESPIPE}));
    close(ends[0]);
    close(ends[1]);
}

// Past a file size limit, pwrite() takes the bytes that fit and the next call fails: the rest
// is tried where the first call stopped, so the failure is seen and the bytes that went
// through are not written over.
TEST(WriteFullyAt, GoesOnWhereAWriteCutShortStopped) {
    scratch_file file;
    ASSERT_GE(file.fd, 0);
    ASSERT_EQ(write(file.fd, "abcdefgh", 8), 8);
    rlimit limit{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &limit), 0);
    rlimit lowered = limit;
    lowered.rlim_cur = 10;
    const auto file_size_signal = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &lowered), 0);
    const write_result result = write_fully_at(file.fd, "XYZ", 8);
    setrlimit(RLIMIT_FSIZE, &limit);
    std::signal(SIGXFSZ, file_size_signal);
    EXPECT_EQ(result, (write_result{write_outcome::failed, EFBIG}));
    EXPECT_EQ(contents(file.fd), "abcdefghXY");
}

}  // namespace
}  // namespace martingale
