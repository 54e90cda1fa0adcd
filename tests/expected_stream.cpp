#include "tests/expected_stream.h"

#include <sstream>

#include "reporting/progress_line.h"
#include "simulation/blocks/block_kernel_choice.h"
#include "simulation/blocks/block_simulation.h"

namespace martingale {

std::string expected_stream(std::size_t size) {
    random_source source;
    source.seed(initial_seed);
    series_tally tally;
    std::ostringstream out;
    while (out.view().size() < size) {
        play_series_in_blocks(tally, source, report_interval, fastest_block_kernel().book_blocks,
                              progress_line_writer{out});
    }
    return std::move(out).str();
}

}  // namespace martingale
