#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "simulation/kernels/block_kernel_choice.h"
#include "tests/support/supported_block_kernels.h"

namespace martingale {

// Runs a parameterised suite once for every block kernel this processor supports.
inline auto every_supported_kernel() { return testing::ValuesIn(supported_block_kernels()); }

inline void PrintTo(const named_block_kernel& kernel, std::ostream* out) { *out << kernel.name; }

inline std::string kernel_name(const testing::TestParamInfo<named_block_kernel>& info) { return info.param.name; }

}  // namespace martingale
