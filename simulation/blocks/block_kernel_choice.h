#pragma once

#include <span>

#include "simulation/blocks/block_kernel.h"

namespace martingale {

struct named_block_kernel {
    const char* name;
    block_kernel book_blocks;
};

// The block kernels that this processor can run, plainest first. They all book the
// same blocks; later ones are faster.
std::span<const named_block_kernel> supported_block_kernels();

// The last, fastest, of the supported kernels, chosen once from what the processor offers.
named_block_kernel fastest_block_kernel();

}  // namespace martingale
