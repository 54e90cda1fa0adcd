#pragma once

#include <cstdint>

#include "reporting/vocabulary/instruction_sets.h"
#include "simulation/blocks/block_batch.h"
#include "simulation/blocks/draw_lanes.h"

namespace martingale {

// Draws block after block from `lanes` and books each one whole into `batch` while it
// completes fewer series than batch.until_event, which it counts down. Returns the loss
// mask of the first block that does not fit, with the lanes already past it. With
// until_event = 0 it returns the next block's mask and books nothing.
using block_kernel = std::uint64_t (*)(draw_lanes& lanes, block_batch& batch);

// Plain C++, for any processor.
std::uint64_t book_blocks_portable(draw_lanes& lanes, block_batch& batch);

#if MARTINGALE_HAS_X86_KERNELS
// The plain C++ kernel built for later x86 processors, and eight 8-lane AVX2 vectors;
// what each needs of the processor is in its row of block_kernel_choice.cpp.
std::uint64_t book_blocks_sse41(draw_lanes& lanes, block_batch& batch);
std::uint64_t book_blocks_avx2(draw_lanes& lanes, block_batch& batch);
#endif

}  // namespace martingale
