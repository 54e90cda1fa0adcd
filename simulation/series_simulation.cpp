#include "simulation/series_simulation.h"

#include <limits>

#include "reporting/progress_line.h"
#include "reporting/standard_output.h"
#include "simulation/blocks/block_kernel_choice.h"
#include "simulation/blocks/block_simulation.h"

namespace martingale {

void run_simulation() {
    random_source source;
    source.seed(initial_seed);
    series_tally tally;
    const block_kernel book_blocks = fastest_block_kernel().book_blocks;
    for (;;) {
        play_series_in_blocks(tally, source, std::numeric_limits<std::uint64_t>::max(), book_blocks,
                              progress_line_writer{standard_output()});
    }
}

}  // namespace martingale
