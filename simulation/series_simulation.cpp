#include "simulation/series_simulation.h"

#include <limits>

#include "reporting/progress_line.h"
#include "simulation/block_kernel_choice.h"
#include "simulation/block_simulation.h"

namespace martingale {

void run_simulation() {
    random_source source;
    source.seed(initial_seed);
    series_tally tally;
    const block_kernel run_blocks = fastest_block_kernel().run_blocks;
    const auto write_line = [](std::int32_t series_number, std::int32_t wins, std::int32_t losses,
                               std::int32_t capital) { write_progress_line(series_number, wins, losses, capital); };
    for (;;) {
        play_series_in_blocks(tally, source, std::numeric_limits<std::uint64_t>::max(), run_blocks, write_line);
    }
}

}  // namespace martingale
