#pragma once

#include <cstdint>

#include "reporting/vocabulary/simulation_constants.h"
#include "simulation/period/loss_window_cursor.h"
#include "simulation/period/period_loss_index.h"
#include "simulation/period/stream_place.h"
#include "simulation/series_simulation.h"

namespace martingale {

// Where the window of line `line` begins (lines numbered from 1, as tail numbers them),
// worked out from the period's table in closed form: the series played before it are
// whole periods, each with the period's losses, and a part of a period, whose losses the
// index counts. Every count is kept modulo 2^32, as the counters wrap. The series played
// pass 2^64 for the far lines, so they are split first: with line - 1 = a periods' worth
// of lines plus b lines, the series are a x 10,000 whole periods plus b x 10,000 (+ 1)
// series, which is less than 10,000 periods and so fits in 64 bits.
inline stream_place place_of_line(const period_loss_index& index, std::uint64_t line) {
    const lost_series_table& table = index.table();
    const std::uint64_t period = table.period_series();
    // Line 1 reports after report_interval + 1 series, every later line report_interval after the one before.
    const std::uint64_t lines_before = line - 1;
    const std::uint64_t first_extra = line > 1 ? 1 : 0;
    const std::uint64_t series_in_part = lines_before % period * report_interval + first_extra;
    const std::uint64_t whole_periods = lines_before / period * report_interval + series_in_part / period;
    const auto offset = static_cast<std::uint32_t>(series_in_part % period);

    stream_place place{{}, loss_window_cursor{table}};
    std::uint32_t losses_in_part = 0;
    place.cursor = index.cursor_at(offset, losses_in_part);
    const std::uint32_t losses = static_cast<std::uint32_t>(whole_periods) * table.loss_count() + losses_in_part;
    place.tally.series_number = static_cast<std::uint32_t>(lines_before * report_interval + first_extra);
    add_results(place.tally, place.tally.series_number - losses, losses);
    place.tally.series_since_report = static_cast<std::uint32_t>(first_extra);
    return place;
}

}  // namespace martingale
