#include "simulation/series_simulation.h"

#include <limits>

#include "reporting/progress_line.h"
#include "reporting/standard_output.h"
#include "simulation/block_kernel_choice.h"
#include "simulation/block_simulation.h"

namespace martingale {

void run_simulation() {
    random_source source;
    source.seed(initial_seed);
    series_tally tally;
    const block_kernel run_blocks = fastest_block_kernel().run_blocks;
    for (;;) {
        play_series_in_blocks(tally, source, std::numeric_limits<std::uint64_t>::max(), run_blocks,
                              progress_line_writer{standard_output()});
    }
}

}  // namespace martingale
