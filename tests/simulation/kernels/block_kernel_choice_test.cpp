#include "simulation/kernels/block_kernel_choice.h"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/supported_block_kernels.h"

namespace martingale {
namespace {

std::vector<std::string> names(std::span<const named_block_kernel> kernels) {
    std::vector<std::string> result;
    for (const named_block_kernel& kernel : kernels) {
        result.emplace_back(kernel.name);
    }
    return result;
}

constexpr cpu_features haswell{.sse4_1 = true, .popcnt = true, .avx2 = true, .bmi1 = true, .lzcnt = true};

constexpr cpu_features without(cpu_features features, bool cpu_features::*feature) {
    features.*feature = false;
    return features;
}

TEST(BlockKernelChoice, EveryKernelNeedsEachFeatureItIsBuiltFor) {
    struct choice_case {
        const char* processor;
        cpu_features features;
        std::vector<std::string> kernels;
    };
    const std::vector<choice_case> cases{
        {"x86-64 baseline", {}, {"portable"}},
        {"SSE4.1 without POPCNT", {.sse4_1 = true}, {"portable"}},
        {"POPCNT without SSE4.1", {.popcnt = true}, {"portable"}},
        {"SSE4.1 and POPCNT", {.sse4_1 = true, .popcnt = true}, {"sse41", "portable"}},
        {"every feature", haswell, {"avx2", "sse41", "portable"}},
        {"no LZCNT", without(haswell, &cpu_features::lzcnt), {"sse41", "portable"}},
        {"no BMI1", without(haswell, &cpu_features::bmi1), {"sse41", "portable"}},
        {"no AVX2", without(haswell, &cpu_features::avx2), {"sse41", "portable"}},
        {"no POPCNT", without(haswell, &cpu_features::popcnt), {"portable"}},
        {"no SSE4.1", without(haswell, &cpu_features::sse4_1), {"portable"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.processor);
#if MARTINGALE_HAS_X86_KERNELS
        const std::vector<std::string>& expected = c.kernels;
#else
        const std::vector<std::string> expected{"portable"};
#endif
        EXPECT_EQ(names(block_kernels_for(c.features)), expected);
        EXPECT_EQ(fastest_block_kernel_for(c.features).name, expected.front()) << "the program's choice";
    }
}

// This processor's features as Linux lists them in the flags line of /proc/cpuinfo, a
// path apart from detect_cpu_features; nothing where there is no such line.
std::optional<cpu_features> features_listed_by_the_system() {
    std::ifstream cpuinfo{"/proc/cpuinfo"};
    for (std::string line; std::getline(cpuinfo, line);) {
        if (line.starts_with("flags")) {
            std::istringstream words{line.substr(line.find(':') + 1)};
            std::set<std::string> flags;
            for (std::string flag; words >> flag;) {
                flags.insert(flag);
            }
            return cpu_features{.sse4_1 = flags.contains("sse4_1"),
                                .popcnt = flags.contains("popcnt"),
                                .avx2 = flags.contains("avx2"),
                                .bmi1 = flags.contains("bmi1"),
                                .lzcnt = flags.contains("abm") || flags.contains("lzcnt")};
        }
    }
    return std::nullopt;
}

// Every kernel this processor can run is supported, so that none of the tests run once
// per supported kernel goes missing on a processor that has it.
TEST(BlockKernelChoice, SupportsEveryKernelThisProcessorCanRun) {
    const std::optional<cpu_features> listed = features_listed_by_the_system();
    if (!listed) {
        GTEST_SKIP() << "no x86 feature flags in /proc/cpuinfo to check the kernels against";
    }
    const std::vector<std::string> expected = names(block_kernels_for(*listed));
    EXPECT_EQ(names(supported_block_kernels()), expected);
    EXPECT_EQ(fastest_block_kernel().name, expected.front()) << "the program's choice";
}

}  // namespace
}  // namespace martingale
