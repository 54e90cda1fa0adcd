// The built program, run as a process, when its output fails: it runs on, silent; past a
// file size limit it ends by SIGXFSZ, as any program that passes one.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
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

// The program keeps SIGXFSZ at its default: a file size limit ends it there, having written
// up to the limit.
TEST(Program, EndsBySigxfszPastAFileSizeLimit) {
    const std::string path = testing::TempDir() + "martingale_file_size_limit_" + std::to_string(getpid());
    const int file = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ASSERT_GE(file, 0) << path;
    child_process program{WITH_FILE_SIZE_LIMIT, {"1000", program_path}, plain_environment, file, STDERR_FILENO};
    const std::optional<int> status = program.wait_for(patience);
    close(file);
    std::error_code ignored;
    const auto size = std::filesystem::file_size(path, ignored);
    unlink(path.c_str());
    ASSERT_TRUE(status) << "still running past the limit";
    EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == SIGXFSZ) << describe_wait_status(*status);
    EXPECT_EQ(size, 1000u);
}

}  // namespace
}  // namespace martingale
