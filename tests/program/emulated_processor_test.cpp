// The built program and its choice of block kernel, run on processors that qemu
// emulates, each lacking some of the features that a kernel is built for.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstddef>
#include <cstdlib>
#include <limits>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "tests/support/child_process.h"
#include "tests/support/pipe_ends.h"
#include "tests/support/read_with_deadline.h"
#include "tests/support/stream_assertions.h"

namespace martingale {
namespace {

// The first bytes of the stream, about 3000 lines of it.
constexpr std::size_t stream_bytes = 3000 * 64;
constexpr auto patience = child_process::patience;

// The qemu that runs programs of this build: MARTINGALE_QEMU, qemu-x86_64 or qemu-i386.
const std::string qemu_name = MARTINGALE_QEMU;

// Where `name` is found on the PATH, or nothing.
std::optional<std::string> on_path(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string_view directories = path != nullptr ? path : "/usr/bin:/bin";
    for (;;) {
        const std::size_t end = std::min(directories.find(':'), directories.size());
        const std::string candidate = std::string{directories.substr(0, end)} + "/" + name;
        if (end > 0 && access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
        if (end == directories.size()) {
            return std::nullopt;
        }
        directories.remove_prefix(end + 1);
    }
}

struct emulated_processor {
    const char* model;
    const char* kernels;  // what the program may run there, as print_block_kernels says
    const char* chosen;   // the fastest of them, which the program runs
};

void PrintTo(const emulated_processor& processor, std::ostream* out) { *out << processor.model; }

class EmulatedProcessor : public testing::TestWithParam<emulated_processor> {
protected:
    void SetUp() override {
        qemu_ = on_path(qemu_name);
        if (!qemu_) {
            if (MARTINGALE_REQUIRE_TOOLS) {
                FAIL() << qemu_name << " is missing (install qemu-user)";
            }
            GTEST_SKIP() << qemu_name << " is missing (install qemu-user to run this test)";
        }
        // qemu warns on standard error about features of the model that it cannot emulate.
        quiet_ = open("/dev/null", O_WRONLY | O_CLOEXEC);
        ASSERT_GE(quiet_, 0);
    }

    void TearDown() override {
        if (quiet_ >= 0) {
            close(quiet_);
        }
    }

    // Starts `program` on the emulated processor, its standard output on `output_fd`.
    child_process emulated(const char* program, int output_fd) const {
        return child_process{*qemu_, {"-cpu", GetParam().model, program}, {}, output_fd, quiet_};
    }

private:
    std::optional<std::string> qemu_;
    int quiet_ = -1;
};

TEST_P(EmulatedProcessor, ChoosesTheFastestKernelItCanRun) {
    pipe_ends output;
    child_process lister = emulated(MARTINGALE_PRINT_BLOCK_KERNELS, output.write);
    output.close_write();
    const std::string printed = read_until(output.read, std::numeric_limits<std::size_t>::max(), from_now(patience));
    const std::optional<int> status = lister.wait_for(patience);
    ASSERT_TRUE(status) << "still running after " << patience.count() << " s";
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << describe_wait_status(*status);
    EXPECT_EQ(printed, std::string{"supported "} + GetParam().kernels + "\nchosen " + GetParam().chosen + "\n");
}

TEST_P(EmulatedProcessor, ProgramPrintsTheStreamThenEndsOnSigpipeWhenTheReaderGoes) {
    pipe_ends output;
    child_process program = emulated(MARTINGALE_PROGRAM, output.write);
    output.close_write();
    const std::string first = read_until(output.read, stream_bytes, from_now(patience));
    ASSERT_EQ(first.size(), stream_bytes) << "bytes within " << patience.count() << " s";
    EXPECT_TRUE(starts_the_stream(first));
    output.close_read();
    const std::optional<int> status = program.wait_for(patience);
    ASSERT_TRUE(status) << "still running " << patience.count() << " s after its reader went";
    EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == SIGPIPE) << describe_wait_status(*status);
}

// The x86-64 baseline, SSE4.2 without AVX, and an AVX2 processor with each of the
// bit-counting features that the AVX2 kernel is built for taken away, then whole.
// BMI2 goes with BMI1: qemu runs BMI2 instructions only where BMI1 is present, and the
// C library's own string functions use them wherever BMI2 is said to be.
INSTANTIATE_TEST_SUITE_P(Models, EmulatedProcessor,
                         testing::Values(emulated_processor{"qemu64", "portable", "portable"},
                                         emulated_processor{"Nehalem", "portable sse41", "sse41"},
                                         emulated_processor{"Haswell,-abm", "portable sse41", "sse41"},
                                         emulated_processor{"Haswell,-bmi1,-bmi2", "portable sse41", "sse41"},
                                         emulated_processor{"Haswell,-popcnt", "portable", "portable"},
                                         emulated_processor{"Haswell", "portable sse41 avx2", "avx2"}),
                         [](const testing::TestParamInfo<emulated_processor>& info) {
                             std::string name = info.param.model;
                             for (auto taken = name.find(",-"); taken != std::string::npos; taken = name.find(",-")) {
                                 name.replace(taken, 2, "_without_");
                             }
                             return name;
                         });

}  // namespace
}  // namespace martingale
