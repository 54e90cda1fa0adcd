// Prints the names of the block kernels that this processor can run, plainest first,
// then the one the program takes, so that the choice can be seen on emulated processors:
//   supported portable sse41 avx2
//   chosen avx2
#include <cstdio>
#include <ranges>

#include "simulation/kernels/block_kernel_choice.h"
#include "tests/support/supported_block_kernels.h"

int main() {
    std::printf("supported");
    for (const martingale::named_block_kernel& kernel : martingale::supported_block_kernels() | std::views::reverse) {
        std::printf(" %s", kernel.name);
    }
    std::printf("\nchosen %s\n", martingale::fastest_block_kernel().name);
}
