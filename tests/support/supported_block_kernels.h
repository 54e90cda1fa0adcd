#pragma once

#include <vector>

#include "simulation/kernels/block_kernel_choice.h"
#include "simulation/kernels/cpu_features.h"

namespace martingale {

// The block kernels that a processor with `features` can run, fastest first.
inline std::vector<named_block_kernel> block_kernels_for(const cpu_features& features) {
    std::vector<named_block_kernel> runnable;
    for (const named_block_kernel& kernel : built_block_kernels()) {
        if (features.include(kernel.needs)) {
            runnable.push_back(kernel);
        }
    }
    return runnable;
}

// The block kernels that this processor can run, fastest first.
inline const std::vector<named_block_kernel>& supported_block_kernels() {
    static const std::vector<named_block_kernel> supported = block_kernels_for(detect_cpu_features());
    return supported;
}

}  // namespace martingale
