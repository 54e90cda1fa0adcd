#pragma once

#include <span>

#include "simulation/blocks/block_kernel.h"
#include "simulation/blocks/cpu_features.h"

namespace martingale {

struct named_block_kernel {
    const char* name;
    block_kernel book_blocks;
};

// The block kernels that a processor with `features` can run, plainest first. They all
// book the same blocks; later ones are faster.
std::span<const named_block_kernel> block_kernels_for(const cpu_features& features);

// The block kernels that this processor can run, chosen once from what it offers.
std::span<const named_block_kernel> supported_block_kernels();

// The last, fastest, of the supported kernels.
named_block_kernel fastest_block_kernel();

}  // namespace martingale
