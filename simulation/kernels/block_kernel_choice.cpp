#include "simulation/kernels/block_kernel_choice.h"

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

std::span<const named_block_kernel> built_block_kernels() { return kernels; }

named_block_kernel fastest_block_kernel_for(const cpu_features& features) {
    for (const named_block_kernel& kernel : kernels) {
        if (features.include(kernel.needs)) {
            return kernel;
        }
    }
    return std::end(kernels)[-1];  // not reached: the last, the portable kernel, needs nothing
}

named_block_kernel fastest_block_kernel() { return fastest_block_kernel_for(detect_cpu_features()); }

}  // namespace martingale
