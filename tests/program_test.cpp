// The built program, run as a process: what reaches its standard output through a
// pipe or a file, what a signal leaves behind, and what happens when output fails.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <limits>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "tests/child_process.h"
#include "tests/expected_stream.h"

namespace martingale {
namespace {

using namespace std::chrono_literals;

const std::string program_path = MARTINGALE_PROGRAM;
const std::vector<std::string> plain_environment{"PATH=/usr/bin:/bin"};

struct pipe_ends {
    int read = -1;
    int write = -1;

    pipe_ends() {
        int ends[2];
        if (pipe2(ends, O_CLOEXEC) != 0) {
            throw std::runtime_error("pipe failed");
        }
        read = ends[0];
        write = ends[1];
    }
    ~pipe_ends() {
        close_read();
        close_write();
    }
    void close_read() {
        if (read >= 0) close(read);
        read = -1;
    }
    void close_write() {
        if (write >= 0) close(write);
        write = -1;
    }
};

// Reads until `size` bytes have come, or the writer has gone.
std::string read_bytes(int fd, std::size_t size) {
    std::string text;
    char chunk[4096];
    while (text.size() < size) {
        const ssize_t n = read(fd, chunk, std::min(sizeof chunk, size - text.size()));
        if (n <= 0) {
            break;
        }
        text.append(chunk, static_cast<std::size_t>(n));
    }
    return text;
}

std::string temporary_path(const char* name) {
    const char* directory = std::getenv("TMPDIR");
    return std::string(directory != nullptr ? directory : "/tmp") + "/martingale-" + name + "-" +
           std::to_string(getpid());
}

TEST(Program, FirstLinesThroughAPipeThenEndsWhenTheReaderGoes) {
    pipe_ends output;
    child_process program{program_path, {}, plain_environment, output.write, STDERR_FILENO};
    output.close_write();
    const std::string first = read_bytes(output.read, 190);
    EXPECT_EQ(first.substr(0, first.rfind('\n') + 1),
              "Serie numero:10000 Vittorie:9989 Sconfitte:12 Capitale=-2287\n"
              "Serie numero:20000 Vittorie:19978 Sconfitte:23 Capitale=-3551\n"
              "Serie numero:30000 Vittorie:29970 Sconfitte:31 Capitale=-1743\n");
    output.close_read();
    const int status = program.wait();
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGPIPE);
}

class StoppedWhileWritingToAFile : public testing::TestWithParam<int> {};

TEST_P(StoppedWhileWritingToAFile, LeavesWholeBlocksOfTheStream) {
    const std::string path = temporary_path("stopped");
    const int file = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ASSERT_GE(file, 0);
    child_process program{program_path, {}, plain_environment, file, STDERR_FILENO};
    close(file);
    struct stat info {};
    while (stat(path.c_str(), &info) == 0 && info.st_size < 4096 && program.running()) {
        std::this_thread::sleep_for(1ms);
    }
    const int status = program.stop(GetParam());
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == GetParam());

    std::ifstream in{path, std::ios::binary};
    const std::string written{std::istreambuf_iterator<char>(in), {}};
    std::remove(path.c_str());
    ASSERT_GE(written.size(), 4096u);
    EXPECT_EQ(written.size() % 512, 0u);
    EXPECT_TRUE(written == expected_stream(written.size()).substr(0, written.size()));
}

INSTANTIATE_TEST_SUITE_P(Signals, StoppedWhileWritingToAFile, testing::Values(SIGTERM, SIGKILL),
                         [](const auto& info) { return info.param == SIGTERM ? "Terminated" : "Killed"; });

TEST(Program, KeepsRunningSilentlyWhenOutputFails) {
    const int full = open("/dev/full", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(full, 0);
    for (const int output : {full, child_process::closed}) {
        pipe_ends errors;
        child_process program{program_path, {}, plain_environment, output, errors.write};
        errors.close_write();
        std::this_thread::sleep_for(300ms);
        EXPECT_TRUE(program.running()) << "output on " << (output == full ? "/dev/full" : "a closed descriptor");
        program.stop(SIGKILL);
        EXPECT_EQ(read_bytes(errors.read, std::numeric_limits<std::size_t>::max()), "");
    }
    close(full);
}

TEST(Program, ArgumentsAndEnvironmentChangeNothing) {
    const auto first_bytes = [](const std::vector<std::string>& arguments,
                                const std::vector<std::string>& environment) {
        pipe_ends output;
        child_process program{program_path, arguments, environment, output.write, STDERR_FILENO};
        output.close_write();
        return read_bytes(output.read, 8192);
    };
    const std::string plain = first_bytes({}, plain_environment);
    EXPECT_EQ(plain, expected_stream(8192).substr(0, 8192));
    EXPECT_EQ(first_bytes({"--help", "-n", "5", "x"}, {"LC_ALL=de_DE.UTF-8", "LANG=it_IT.UTF-8", "POSIXLY_CORRECT=1"}),
              plain);
}

}  // namespace
}  // namespace martingale
