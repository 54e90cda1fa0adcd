// The program as it would be with the one-by-one loop: the baseline that the whole
// program's speed is measured against.
#include <cstdint>
#include <limits>

#include "reporting/progress_line.h"
#include "simulation/series_simulation.h"

int main() {
    using namespace martingale;
    random_source source;
    source.seed(initial_seed);
    series_tally tally;
    const auto write_line = [](std::int32_t series_number, std::int32_t wins, std::int32_t losses,
                               std::int32_t capital) { write_progress_line(series_number, wins, losses, capital); };
    for (;;) {
        play_series_one_by_one(tally, source, std::numeric_limits<std::uint64_t>::max(), write_line);
    }
}
