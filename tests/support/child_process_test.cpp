#include "tests/support/child_process.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <optional>
#include <stdexcept>
#include <thread>

#include "tests/support/pipe_ends.h"
#include "tests/support/read_with_deadline.h"

namespace martingale {
namespace {

using namespace std::chrono_literals;

const std::vector<std::string> no_environment;

TEST(ChildProcess, KeepsTheStatusOfAChildReapedWhileRunningWasAsked) {
    child_process child{"/bin/sh", {"-c", "exit 3"}, no_environment, child_process::closed, STDERR_FILENO};
    const deadline until = from_now(child_process::patience);
    while (child.running()) {
        ASSERT_LT(std::chrono::steady_clock::now(), until) << "sh -c 'exit 3' did not end";
        std::this_thread::sleep_for(1ms);
    }
    for (const int status : {child.stop(SIGKILL), child.wait_for(0ms).value_or(-1)}) {
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 3) << describe_wait_status(status);
    }
}

TEST(ChildProcess, WaitsAreBounded) {
    // The child ignores SIGTERM, and says so once it does.
    pipe_ends output;
    child_process child{
        "/bin/sh", {"-c", "trap '' TERM; echo ready; exec sleep 60"}, no_environment, output.write, STDERR_FILENO};
    output.close_write();
    ASSERT_EQ(read_until(output.read, 6, from_now(child_process::patience)), "ready\n");
    EXPECT_FALSE(child.wait_for(50ms).has_value());
    EXPECT_THROW(child.stop(SIGTERM, 100ms), std::runtime_error);
    EXPECT_FALSE(child.running()) << "killed once the wait ran out";
}

}  // namespace
}  // namespace martingale
