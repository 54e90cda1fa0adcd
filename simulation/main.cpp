// The program: plays series for ever and writes a progress line to standard output
// every report_interval series. Its arguments and environment are ignored.
#include <array>
#include <cstdint>

#include "reporting/progress_line_writer.h"
#include "reporting/standard_output.h"
#include "simulation/kernels/block_kernel_choice.h"
#include "simulation/period/period_engine.h"

int main() {
    using namespace martingale;
    // The table of the period's lost series lives for the whole process, in static
    // storage: zeroed pages that are only touched as it fills.
    static std::array<std::uint16_t, period_loss_capacity> lost_series_positions;
    period_engine engine{lost_series_positions, fastest_block_kernel().book_blocks};
    progress_line_odometer odometer;
    const progress_line_writer writer{standard_output(), odometer};
    for (;;) {
        engine.play_on(writer);
    }
}
