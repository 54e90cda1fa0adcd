#include "simulation/kernels/block_kernel_choice.h"

#include <algorithm>
#include <iterator>

namespace martingale {

namespace {

// Every kernel built into the program, fastest first. A processor runs the first one
// whose every feature it offers; the portable kernel needs none.
constexpr named_block_kernel kernels[] = {
#if MARTINGALE_HAS_X86_KERNELS
    {"avx2", book_blocks_avx2, {.sse4_1 = true, .popcnt = true, .avx2 = true, .bmi1 = true, .lzcnt = true}},
    {"sse41", book_blocks_sse41, {.sse4_1 = true, .popcnt = true}},
#endif
    {"portable", book_blocks_portable, {}},
};

}  // namespace

std::vector<named_block_kernel> block_kernels_for(const cpu_features& features) {
    std::vector<named_block_kernel> runnable;
    std::ranges::copy_if(kernels, std::back_inserter(runnable),
                         [&](const named_block_kernel& kernel) { return features.include(kernel.needs); });
    return runnable;
}

std::span<const named_block_kernel> supported_block_kernels() {
    static const std::vector<named_block_kernel> supported = block_kernels_for(detect_cpu_features());
    return supported;
}

named_block_kernel fastest_block_kernel() { return supported_block_kernels().front(); }

}  // namespace martingale
