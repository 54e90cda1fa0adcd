#include "simulation/blocks/block_kernel_choice.h"

#include <cstddef>

namespace martingale {

namespace {

// Every kernel built into the program, plainest first. Each one is built for what the
// one before is built for and more, so the kernels a processor can run are always the
// first few.
constexpr named_block_kernel kernels[] = {
    {"portable", book_blocks_portable},
#if MARTINGALE_HAS_X86_KERNELS
    {"sse41", book_blocks_sse41},  // SSE4.1, POPCNT
    {"avx2", book_blocks_avx2},    // and AVX2, BMI1, LZCNT
#endif
};

}  // namespace

std::span<const named_block_kernel> block_kernels_for([[maybe_unused]] const cpu_features& features) {
    std::size_t count = 1;
#if MARTINGALE_HAS_X86_KERNELS
    if (features.sse4_1 && features.popcnt) {
        count = 2;
        if (features.avx2 && features.bmi1 && features.lzcnt) {
            count = 3;
        }
    }
#endif
    return std::span{kernels}.first(count);
}

std::span<const named_block_kernel> supported_block_kernels() {
    static const std::span<const named_block_kernel> supported = block_kernels_for(detect_cpu_features());
    return supported;
}

named_block_kernel fastest_block_kernel() { return supported_block_kernels().back(); }

}  // namespace martingale
