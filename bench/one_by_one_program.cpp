// The program as it would be with the one-by-one loop: the baseline that the whole
// program's speed is measured against.
#include <cstdint>
#include <limits>

#include "reporting/progress_line_writer.h"
#include "reporting/standard_output.h"
#include "simulation/series_simulation.h"

int main() {
    using namespace martingale;
    random_source source;
    source.seed(initial_seed);
    series_tally tally;
    progress_line_odometer odometer;
    for (;;) {
        play_series_one_by_one(tally, source, std::numeric_limits<std::uint64_t>::max(),
                               progress_line_writer{standard_output(), odometer});
    }
}
