// What the built program, run as a process, leaves on its standard output: whole
// 512-byte buffers of the stream, one write() each, also when a signal stops it, whatever
// its arguments and environment. Every wait is bounded by child_process::patience, so a
// fault fails a test instead of hanging it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/program/program_under_test.h"
#include "tests/support/child_process.h"
#include "tests/support/pipe_ends.h"
#include "tests/support/read_with_deadline.h"
#include "tests/support/stream_assertions.h"

namespace martingale {
namespace {

using namespace std::chrono_literals;

constexpr auto patience = child_process::patience;

// A file name for this test process, removed at the end of the test.
struct temporary_file {
    std::string path;

    explicit temporary_file(const char* name) {
        const char* directory = std::getenv("TMPDIR");
        path = std::string(directory != nullptr ? directory : "/tmp") + "/martingale-" + name + "-" +
               std::to_string(getpid());
    }
    ~temporary_file() { std::remove(path.c_str()); }
};

// A socket of records keeps every write() apart, so each record read is one write of
// the program: a buffer of 512 bytes, not whatever a library's own buffer holds.
TEST(Program, EveryWriteIsOneBufferOf512Bytes) {
    pipe_ends output{pipe_ends::records};
    child_process program{program_path, {}, plain_environment, output.write, STDERR_FILENO};
    output.close_write();
    const deadline until = from_now(patience);
    std::string written;
    for (int record = 0; record < 40; ++record) {
        const std::optional<std::string> buffer = read_once(output.read, until);
        ASSERT_TRUE(buffer) << "record " << record << " did not come within " << patience.count() << " s";
        ASSERT_EQ(buffer->size(), 512u) << "record " << record;
        written += *buffer;
    }
    EXPECT_TRUE(starts_the_stream(written));
}

class StoppedWhileWritingToAFile : public testing::TestWithParam<int> {};

TEST_P(StoppedWhileWritingToAFile, LeavesWholeBuffersOfTheStream) {
    const temporary_file file{"stopped"};
    const int fd = open(file.path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    child_process program{program_path, {}, plain_environment, fd, STDERR_FILENO};
    close(fd);
    const deadline until = from_now(patience);
    struct stat info {};
    while (stat(file.path.c_str(), &info) == 0 && info.st_size < 4096) {
        ASSERT_TRUE(program.running()) << "ended after writing " << info.st_size << " bytes";
        ASSERT_LT(std::chrono::steady_clock::now(), until) << info.st_size << " bytes in " << patience.count() << " s";
        std::this_thread::sleep_for(1ms);
    }
    const int status = program.stop(GetParam());
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == GetParam()) << describe_wait_status(status);

    std::ifstream in{file.path, std::ios::binary};
    const std::string written{std::istreambuf_iterator<char>(in), {}};
    ASSERT_GE(written.size(), 4096u);
    EXPECT_EQ(written.size() % 512, 0u);
    EXPECT_TRUE(starts_the_stream(written));
}

INSTANTIATE_TEST_SUITE_P(Signals, StoppedWhileWritingToAFile, testing::Values(SIGTERM, SIGKILL),
                         [](const auto& info) { return info.param == SIGTERM ? "Terminated" : "Killed"; });

TEST(Program, ArgumentsAndEnvironmentChangeNothing) {
    const auto first_bytes = [](const std::vector<std::string>& arguments,
                                const std::vector<std::string>& environment) {
        pipe_ends output;
        child_process program{program_path, arguments, environment, output.write, STDERR_FILENO};
        output.close_write();
        return read_until(output.read, 8192, from_now(patience));
    };
    const std::string plain = first_bytes({}, plain_environment);
    ASSERT_EQ(plain.size(), 8192u) << "bytes within " << patience.count() << " s";
    EXPECT_TRUE(starts_the_stream(plain));
    EXPECT_EQ(first_bytes({"--help", "-n", "5", "x"}, {"LC_ALL=de_DE.UTF-8", "LANG=it_IT.UTF-8", "POSIXLY_CORRECT=1"}),
              plain);
}

}  // namespace
}  // namespace martingale
