// The built program and its choice of block kernel, run on processors that qemu
// emulates, each lacking some of the features that a kernel is built for.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <string>

#include "tests/stream_assertions.h"

namespace martingale {
namespace {

// The first bytes of the stream, about 3000 lines of it.
constexpr std::size_t stream_bytes = 3000 * 64;

// Standard output of `command`, run by the shell.
std::string output_of(const std::string& command) {
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return output;
    }
    char chunk[65536];
    for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0;) {
        output.append(chunk, n);
    }
    pclose(pipe);
    return output;
}

struct emulated_processor {
    const char* model;
    const char* kernels;  // what the program may run there, as print_block_kernels says
};

void PrintTo(const emulated_processor& processor, std::ostream* out) { *out << processor.model; }

class EmulatedProcessor : public testing::TestWithParam<emulated_processor> {
protected:
    void SetUp() override {
        if (std::system("command -v qemu-x86_64 > /dev/null") != 0) {
            if (MARTINGALE_REQUIRE_TOOLS) {
                FAIL() << "qemu-x86_64 is missing (install qemu-user)";
            }
            GTEST_SKIP() << "qemu-x86_64 is missing (install qemu-user to run this test)";
        }
    }

    std::string emulated(const char* program) const {
        // qemu warns on standard error about features of the model that it cannot emulate;
        // timeout ends a run that hangs, so that the test fails instead.
        return std::string{"timeout 60 qemu-x86_64 -cpu "} + GetParam().model + " " + program + " 2> /dev/null";
    }
};

TEST_P(EmulatedProcessor, ChoosesOnlyKernelsItCanRun) {
    EXPECT_EQ(output_of(emulated(MARTINGALE_PRINT_BLOCK_KERNELS)), std::string{GetParam().kernels} + "\n");
}

TEST_P(EmulatedProcessor, ProgramPrintsTheStream) {
    const std::string actual = output_of(emulated(MARTINGALE_PROGRAM) + " | head -c " + std::to_string(stream_bytes));
    ASSERT_EQ(actual.size(), stream_bytes);
    EXPECT_TRUE(starts_the_stream(actual));
}

// The x86-64 baseline, SSE4.2 without AVX, and an AVX2 processor with each of the
// bit-counting features that the AVX2 kernel is built for taken away, then whole.
// BMI2 goes with BMI1: qemu runs BMI2 instructions only where BMI1 is present, and the
// C library's own string functions use them wherever BMI2 is said to be.
INSTANTIATE_TEST_SUITE_P(Models, EmulatedProcessor,
                         testing::Values(emulated_processor{"qemu64", "portable"},
                                         emulated_processor{"Nehalem", "portable sse41"},
                                         emulated_processor{"Haswell,-abm", "portable sse41"},
                                         emulated_processor{"Haswell,-bmi1,-bmi2", "portable sse41"},
                                         emulated_processor{"Haswell,-popcnt", "portable"},
                                         emulated_processor{"Haswell", "portable sse41 avx2"}),
                         [](const testing::TestParamInfo<emulated_processor>& info) {
                             std::string name = info.param.model;
                             for (auto taken = name.find(",-"); taken != std::string::npos; taken = name.find(",-")) {
                                 name.replace(taken, 2, "_without_");
                             }
                             return name;
                         });

}  // namespace
}  // namespace martingale
