#include "tools/martingale_lines/true_tally.h"

#include "reporting/vocabulary/simulation_constants.h"

namespace martingale_lines {

true_tally true_tally_of_line(const martingale::period_loss_index& index, std::uint64_t line) {
    using martingale::lost_series_units;
    using martingale::report_interval;
    const martingale::lost_series_table& table = index.table();
    true_tally tally;
    tally.line = line;
    tally.series_number = wide_unsigned{line} * report_interval;
    const wide_unsigned played = tally.series_number + 1;
    const wide_unsigned whole_periods = played / table.period_series();
    std::uint32_t losses_in_part = 0;
    (void)index.cursor_at(static_cast<std::uint32_t>(played % table.period_series()), losses_in_part);
    const wide_unsigned losses = whole_periods * table.loss_count() + losses_in_part;
    tally.losses = static_cast<wide_signed>(losses);
    tally.wins = static_cast<wide_signed>(played - losses);
    tally.capital = tally.wins - wide_signed{lost_series_units} * tally.losses;
    return tally;
}

}  // namespace martingale_lines
