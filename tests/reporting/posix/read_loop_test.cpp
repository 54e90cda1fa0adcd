// The POSIX read loop on real pipes and files: what a read gives where the descriptor
// stands and at an offset, a non-blocking descriptor waited for, the end of the input, and
// the system's code of a failure.
#include "reporting/posix/read_loop.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace martingale {

void PrintTo(const read_result& result, std::ostream* out) {
    *out << result.count << " bytes (error " << result.error << ")";
}

namespace {

// A pipe whose ends close with it.
struct pipe_pair {
    int read_end = -1;
    int write_end = -1;

    pipe_pair() {
        int ends[2];
        if (pipe(ends) == 0) {
            read_end = ends[0];
            write_end = ends[1];
        }
    }
    ~pipe_pair() {
        close_write_end();
        close(read_end);
    }
    void close_write_end() {
        if (write_end >= 0) {
            close(write_end);
            write_end = -1;
        }
    }
};

// A file made for the test holding `text`, removed once the test ends.
struct scratch_file {
    std::string path = testing::TempDir() + "read_loop_test_XXXXXX";
    int fd = mkstemp(path.data());

    explicit scratch_file(const std::string& text) {
        if (fd >= 0 && write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size())) {
            close(fd);
            fd = -1;
        }
    }
    ~scratch_file() {
        close(fd);
        unlink(path.c_str());
    }
};

TEST(ReadSome, GivesWhatThePipeHoldsThenTheEnd) {
    pipe_pair ends;
    ASSERT_GE(ends.read_end, 0);
    ASSERT_EQ(write(ends.write_end, "hello", 5), 5);
    std::array<char, 64> room{};
    EXPECT_EQ(read_some(ends.read_end, room), (read_result{5, 0}));
    EXPECT_EQ(std::string(room.data(), 5), "hello");
    ends.close_write_end();
    EXPECT_EQ(read_some(ends.read_end, room), (read_result{0, 0})) << "the end of the input";
}

// A non-blocking descriptor with nothing in it yet is waited for, not taken for an error
// or the end.
TEST(ReadSome, WaitsForANonBlockingDescriptorUntilItHasData) {
    pipe_pair ends;
    ASSERT_GE(ends.read_end, 0);
    ASSERT_EQ(fcntl(ends.read_end, F_SETFL, fcntl(ends.read_end, F_GETFL) | O_NONBLOCK), 0);
    std::thread writer([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        (void)!write(ends.write_end, "late", 4);
    });
    std::array<char, 64> room{};
    const read_result got = read_some(ends.read_end, room);
    writer.join();
    EXPECT_EQ(got, (read_result{4, 0}));
    EXPECT_EQ(std::string(room.data(), 4), "late");
}

// A signal caught without SA_RESTART interrupts a read that waits: the read is made again,
// and gives what comes after.
TEST(ReadSome, RepeatsAReadThatASignalInterrupts) {
    pipe_pair ends;
    ASSERT_GE(ends.read_end, 0);
    struct sigaction caught {};
    caught.sa_handler = +[](int) {};
    struct sigaction previous {};
    ASSERT_EQ(sigaction(SIGUSR1, &caught, &previous), 0);
    const pthread_t reader = pthread_self();
    std::thread interrupter([&] {
        for (int signals = 0; signals < 10; ++signals) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            pthread_kill(reader, SIGUSR1);
        }
        (void)!write(ends.write_end, "late", 4);
    });
    std::array<char, 64> room{};
    const read_result got = read_some(ends.read_end, room);
    interrupter.join();
    sigaction(SIGUSR1, &previous, nullptr);
    EXPECT_EQ(got, (read_result{4, 0}));
    EXPECT_EQ(std::string(room.data(), 4), "late");
}

TEST(ReadSome, ReadsAtAnOffsetAndLeavesTheDescriptorWhereItStands) {
    scratch_file file{"abcdefghij"};
    ASSERT_GE(file.fd, 0);
    ASSERT_EQ(lseek(file.fd, 2, SEEK_SET), 2);
    std::array<char, 4> room{};
    EXPECT_EQ(read_some(file.fd, room, 5), (read_result{4, 0}));
    EXPECT_EQ(std::string(room.data(), 4), "fghi");
    EXPECT_EQ(read_some(file.fd, room, 10), (read_result{0, 0})) << "past the end";
    EXPECT_EQ(lseek(file.fd, 0, SEEK_CUR), 2);
    EXPECT_EQ(read_some(file.fd, room), (read_result{4, 0})) << "where it stands";
    EXPECT_EQ(std::string(room.data(), 4), "cdef");
}

TEST(ReadSome, CarriesTheSystemsCodeOfAFailure) {
    pipe_pair ends;
    ASSERT_GE(ends.read_end, 0);
    std::array<char, 4> room{};
    EXPECT_EQ(read_some(ends.write_end, room), (read_result{0, EBADF})) << "the writing end";
    EXPECT_EQ(read_some(ends.read_end, room, 0), (read_result{0, ESPIPE})) << "an offset of a pipe";
}

TEST(ReadFullyAt, FillsTheRoomOrStopsAtTheEndOfTheFile) {
    std::string text;
    for (int i = 0; i < 100'000; ++i) {
        text += static_cast<char>('a' + i % 26);
    }
    scratch_file file{text};
    ASSERT_GE(file.fd, 0);
    struct fill_case {
        std::size_t room;
        off_t offset;
        std::size_t count;
    };
    const std::vector<fill_case> cases{
        {100'000, 0, 100'000}, {150'000, 0, 100'000}, {10, 99'995, 5}, {70'000, 12'345, 70'000}, {8, 100'000, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.room) + " bytes at " + std::to_string(c.offset));
        std::vector<char> room(c.room);
        EXPECT_EQ(read_fully_at(file.fd, room, c.offset), (read_result{c.count, 0}));
        EXPECT_EQ(std::string(room.data(), c.count), text.substr(static_cast<std::size_t>(c.offset), c.count));
    }
    std::vector<char> room(8);
    const int write_only = open(file.path.c_str(), O_WRONLY);
    ASSERT_GE(write_only, 0);
    EXPECT_EQ(read_fully_at(write_only, room, 0), (read_result{0, EBADF}));
    close(write_only);
}

}  // namespace
}  // namespace martingale
