#include "simulation/series_simulation.h"

#include "reporting/progress_line_writer.h"
#include "reporting/standard_output.h"
#include "simulation/blocks/block_kernel_choice.h"
#include "simulation/period/period_engine.h"

namespace martingale {

void run_simulation() {
    // The table of the period's lost series lives for the whole process, in static
    // storage: zeroed pages that are only touched as it fills.
    static stream_loss_table table;
    period_engine engine{table, fastest_block_kernel().book_blocks};
    for (;;) {
        engine.play_to_next_line(progress_line_writer{standard_output()});
    }
}

}  // namespace martingale
