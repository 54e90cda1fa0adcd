#pragma once

#include <span>

#include "simulation/kernels/block_kernel.h"
#include "simulation/kernels/cpu_features.h"

namespace martingale {

// A kernel and the processor features it is built for. They all book the same blocks.
struct named_block_kernel {
    const char* name;
    block_kernel book_blocks;
    cpu_features needs;
};

// Every block kernel built into the program, fastest first; the last, the portable one,
// needs no feature.
std::span<const named_block_kernel> built_block_kernels();

// The fastest of the kernels that a processor with `features` can run: the first row
// whose every need it meets.
named_block_kernel fastest_block_kernel_for(const cpu_features& features);

// The fastest kernel that this processor can run: the program's choice.
named_block_kernel fastest_block_kernel();

}  // namespace martingale
