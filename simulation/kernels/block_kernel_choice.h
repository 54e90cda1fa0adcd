#pragma once

#include <span>
#include <vector>

#include "simulation/kernels/block_kernel.h"
#include "simulation/kernels/cpu_features.h"

namespace martingale {

// A kernel and the processor features it is built for. They all book the same blocks.
struct named_block_kernel {
    const char* name;
    block_kernel book_blocks;
    cpu_features needs;
};

// The block kernels that a processor with `features` can run, fastest first.
std::vector<named_block_kernel> block_kernels_for(const cpu_features& features);

// The block kernels that this processor can run, fastest first, found once.
std::span<const named_block_kernel> supported_block_kernels();

// The first, fastest, of the supported kernels: the program's choice.
named_block_kernel fastest_block_kernel();

}  // namespace martingale
