// The built program, run as a process, once its reader has gone: through a pipe it ends
// by SIGPIPE, or with 141 where SIGPIPE is ignored, the reader resets its socket or a
// datagram socket's reader has closed. Every
// wait is bounded by child_process::patience, so a fault fails a test instead of hanging it.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <optional>
#include <string>

#include "tests/program/program_under_test.h"
#include "tests/support/child_process.h"
#include "tests/support/pipe_ends.h"
#include "tests/support/read_with_deadline.h"
#include "tests/support/stream_assertions.h"

namespace martingale {
namespace {

constexpr auto patience = child_process::patience;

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

// A connected datagram socket whose reader has closed fails every write with
// ECONNREFUSED (a local socket's peer gone, or a UDP port that answers "unreachable"):
// nothing written can ever be read, so the program ends with 141, as for a gone pipe.
struct datagram_channel {
    const char* name;
    int domain;
};

TEST(Program, EndsWith141WhenADatagramReaderCloses) {
    for (const datagram_channel channel :
         {datagram_channel{"local socket pair", AF_UNIX}, datagram_channel{"UDP on loopback", AF_INET}}) {
        SCOPED_TRACE(channel.name);
        int ends[2];
        if (channel.domain == AF_UNIX) {
            ASSERT_EQ(socketpair(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0, ends), 0);
        } else {
            ends[0] = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
            ends[1] = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
            ASSERT_GE(ends[0], 0);
            ASSERT_GE(ends[1], 0);
            sockaddr_in address{};
            address.sin_family = AF_INET;
            address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            socklen_t length = sizeof address;
            ASSERT_EQ(bind(ends[0], reinterpret_cast<sockaddr*>(&address), length), 0);
            ASSERT_EQ(getsockname(ends[0], reinterpret_cast<sockaddr*>(&address), &length), 0);
            ASSERT_EQ(connect(ends[1], reinterpret_cast<sockaddr*>(&address), length), 0);
        }
        const int reader = ends[0];
        const int sender = ends[1];

        child_process program{program_path, {}, plain_environment, sender, STDERR_FILENO};
        close(sender);
        const std::optional<std::string> first = read_once(reader, from_now(patience));
        ASSERT_TRUE(first) << "no datagram within " << patience.count() << " s";
        EXPECT_TRUE(starts_the_stream(*first));
        close(reader);
        const std::optional<int> status = program.wait_for(patience);
        ASSERT_TRUE(status) << "still running " << patience.count() << " s after its reader closed";
        EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 141) << describe_wait_status(*status);
    }
}

}  // namespace
}  // namespace martingale
