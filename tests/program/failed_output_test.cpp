// The built program, run as a process, when its output fails: it runs on, silent.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <limits>
#include <string>
#include <thread>

#include "tests/program/program_under_test.h"
#include "tests/support/child_process.h"
#include "tests/support/pipe_ends.h"
#include "tests/support/read_with_deadline.h"

namespace martingale {
namespace {

using namespace std::chrono_literals;

constexpr auto patience = child_process::patience;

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

}  // namespace
}  // namespace martingale
