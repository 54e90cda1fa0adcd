#include "simulation/kernels/block_kernel.h"
#include "simulation/kernels/block_kernel_generic.h"

namespace martingale {

std::uint64_t book_blocks_portable(draw_lanes& lanes, block_batch& batch) {
    // Given this multiplier as a constant, g++ at the x86-64 baseline multiplies four
    // lanes by a long chain of shifts and adds, slower than the widening multiplies it
    // uses for a multiplier known only at run time; a volatile read, once per call,
    // hides the constant.
    const volatile std::uint32_t multiplier = doubled_block_step.multiplier;
    return generic_kernel::book_blocks(lanes, batch, {multiplier, doubled_block_step.increment});
}

}  // namespace martingale
