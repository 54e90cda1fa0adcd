// Prints the names of the block kernels that this processor can run, plainest first,
// so that the choice can be seen on emulated processors.
#include <cstdio>

#include "simulation/blocks/block_kernel_choice.h"

int main() {
    const char* separator = "";
    for (const martingale::named_block_kernel& kernel : martingale::supported_block_kernels()) {
        std::printf("%s%s", separator, kernel.name);
        separator = " ";
    }
    std::printf("\n");
}
