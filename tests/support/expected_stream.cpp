#include "tests/support/expected_stream.h"

#include <sstream>
#include <stdexcept>

#include "reporting/vocabulary/progress_line.h"
#include "simulation/series_simulation.h"

namespace martingale {

// Made with the one-by-one loop, the definition of the simulation, so that the
// program's faster way of playing series is checked against it and not against itself.
std::string expected_stream(std::size_t size) {
    random_source source;
    source.seed(initial_seed);
    series_tally tally;
    std::ostringstream out;
    const auto written = [&out] { return static_cast<std::size_t>(out.tellp()); };
    const auto insert = [&out](auto... numbers) { insert_progress_line(out, {numbers...}); };
    // After one series, every report_interval series end with exactly one line.
    play_series_one_by_one(tally, source, 1, insert);
    while (written() < size) {
        const std::size_t before = written();
        play_series_one_by_one(tally, source, report_interval, insert);
        if (written() == before) {
            throw std::logic_error("no line after " + std::to_string(report_interval) + " series");
        }
    }
    return std::move(out).str();
}

}  // namespace martingale
