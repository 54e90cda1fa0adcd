#include "simulation/kernels/block_kernel.h"

#if MARTINGALE_HAS_X86_KERNELS

#include "simulation/kernels/block_kernel_generic.h"

namespace martingale {

// The plain C++ kernel built for SSE4.1 and POPCNT through the target attribute, as the
// AVX2 kernel is: SSE4.1 brings the 32-bit multiply of four lanes at once that the
// x86-64 baseline lacks.
__attribute__((target("sse4.1,popcnt"))) std::uint64_t book_blocks_sse41(draw_lanes& lanes, block_batch& batch) {
    return generic_kernel::book_blocks(lanes, batch, doubled_block_step);
}

}  // namespace martingale

#endif
