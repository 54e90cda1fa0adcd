#include "tests/expected_stream.h"

#include <sstream>

#include "reporting/progress_line.h"
#include "simulation/series_simulation.h"

namespace martingale {

std::string expected_stream(std::size_t size) {
    random_source source;
    source.seed(initial_seed);
    series_tally tally;
    std::ostringstream out;
    const auto write_line = [&out](std::int32_t series_number, std::int32_t wins, std::int32_t losses,
                                   std::int32_t capital) {
        write_progress_line(out, series_number, wins, losses, capital);
    };
    while (out.view().size() < size) {
        play_series_one_by_one(tally, source, report_interval, write_line);
    }
    return std::move(out).str();
}

}  // namespace martingale
