// The built program, run as a process: what reaches its standard output through a
// pipe, a socket or a file, what a signal leaves behind, and what happens when output
// fails. Every wait is bounded by child_process::patience, so a fault fails a test
// instead of hanging it.
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <limits>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/pipe_ends.h"
#include "tests/support/read_with_deadline.h"
#include "tests/support/stream_assertions.h"

namespace martingale {
namespace {

using namespace std::chrono_literals;

const std::string program_path = MARTINGALE_PROGRAM;
const std::vector<std::string> plain_environment{"PATH=/usr/bin:/bin"};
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

TEST(Program, FirstLinesThroughAPipeThenEndsWhenTheReaderGoes) {
    pipe_ends output;
    child_process program{program_path, {}, plain_environment, output.write, STDERR_FILENO};
    output.close_write();
    const std::string first = read_until(output.read, 190, from_now(patience));
    ASSERT_EQ(first.substr(0, first.rfind('\n') + 1),
              "Serie numero:10000 Vittorie:9989 Sconfitte:12 Capitale=-2287\n"
              "Serie numero:20000 Vittorie:19978 Sconfitte:23 Capitale=-3551\n"
              "Serie numero:30000 Vittorie:29970 Sconfitte:31 Capitale=-1743\n");
    output.close_read();
    const std::optional<int> status = program.wait_for(patience);
    ASSERT_TRUE(status) << "still running " << patience.count() << " s after its reader went";
    EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == SIGPIPE) << describe_wait_status(*status);
}

// Whoever starts the program may leave SIGPIPE ignored (Python's os.system, systemd,
// `trap '' PIPE`): then a write to a pipe without a reader fails with EPIPE instead of
// ending the process, and the program ends itself with 141, as the signal would have.
TEST(Program, EndsWith141WhenTheReaderGoesWhileSigpipeIsIgnored) {
    pipe_ends output;
    child_process program{
        "/bin/sh", {"-c", "trap '' PIPE; exec \"$0\"", program_path}, plain_environment, output.write, STDERR_FILENO};
    output.close_write();
    const std::string first_line = "Serie numero:10000 Vittorie:9989 Sconfitte:12 Capitale=-2287\n";
    ASSERT_EQ(read_until(output.read, first_line.size(), from_now(patience)), first_line);  // `| head -n 1`
    output.close_read();
    const std::optional<int> status = program.wait_for(patience);
    ASSERT_TRUE(status) << "still running " << patience.count() << " s after its reader went";
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 141) << describe_wait_status(*status);
}

// A TCP reader on loopback that resets the connection (a close with SO_LINGER 0) makes
// the next write fail with ECONNRESET, which raises no signal: the program ends with 141.
TEST(Program, EndsWith141WhenATcpReaderResets) {
    const int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(listener, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), length), 0);
    ASSERT_EQ(listen(listener, 1), 0);
    ASSERT_EQ(getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length), 0);
    const int sender = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_EQ(connect(sender, reinterpret_cast<sockaddr*>(&address), length), 0);
    const int reader = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    ASSERT_GE(reader, 0);
    close(listener);

    child_process program{program_path, {}, plain_environment, sender, STDERR_FILENO};
    close(sender);
    EXPECT_TRUE(starts_the_stream(read_until(reader, 4096, from_now(patience))));
    const linger reset{1, 0};
    ASSERT_EQ(setsockopt(reader, SOL_SOCKET, SO_LINGER, &reset, sizeof reset), 0);
    close(reader);
    const std::optional<int> status = program.wait_for(patience);
    ASSERT_TRUE(status) << "still running " << patience.count() << " s after its reader reset";
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 141) << describe_wait_status(*status);
}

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

// A full disk or a closed standard output is no gone reader: the program runs on, silent.
TEST(Program, KeepsRunningSilentlyWhenOutputFails) {
    const int full = open("/dev/full", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(full, 0);
    for (const int output : {full, child_process::closed}) {
        SCOPED_TRACE(output == full ? "output on /dev/full" : "output on a closed descriptor");
        pipe_ends errors;
        child_process program{program_path, {}, plain_environment, output, errors.write};
        errors.close_write();
        std::this_thread::sleep_for(300ms);
        EXPECT_TRUE(program.running());
        program.stop(SIGKILL);
        EXPECT_EQ(read_until(errors.read, std::numeric_limits<std::size_t>::max(), from_now(patience)), "");
    }
    close(full);
}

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
