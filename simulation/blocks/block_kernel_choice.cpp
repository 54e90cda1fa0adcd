#include "simulation/blocks/block_kernel_choice.h"

#include <vector>

namespace martingale {

namespace {

std::vector<named_block_kernel> detect_kernels() {
    std::vector<named_block_kernel> kernels{{"portable", book_blocks_portable}};
#if MARTINGALE_HAS_AVX2_KERNEL
    __builtin_cpu_init();
    // LZCNT is not asked for: every processor with AVX2 has it, and compilers disagree
    // on how to ask.
    if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi") && __builtin_cpu_supports("popcnt")) {
        kernels.push_back({"avx2", book_blocks_avx2});
    }
#endif
    return kernels;
}

}  // namespace

std::span<const named_block_kernel> supported_block_kernels() {
    static const std::vector<named_block_kernel> kernels = detect_kernels();
    return kernels;
}

named_block_kernel fastest_block_kernel() { return supported_block_kernels().back(); }

}  // namespace martingale
