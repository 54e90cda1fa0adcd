#pragma once

#include <cstdint>
#include <type_traits>

#include "simulation/period/loss_window_cursor.h"
#include "simulation/series_simulation.h"
#include "simulation/series_tally.h"

namespace martingale {

// Plays the series up to the next report, that one included, from the period's table
// of losses rather than from draws, and reports. The tallies move exactly as
// record_series moves them for the same series, one at a time.
template <class report_sink>
constexpr void replay_to_next_line(series_tally& tally, loss_window_cursor& cursor, report_sink&& report) {
    const std::uint32_t series = series_until_report(tally);
    const std::uint32_t losses = cursor.count_losses(series);
    add_results(tally, series - losses, losses);
    // The last of them is the one that reports.
    tally.series_number += series - 1;
    report(line_of(tally));
    tally.series_number += 1;
    tally.series_since_report = 1;
}

// The same as replay_to_next_line twice. From just after a line, as the replay is after
// its first, both windows are report_interval series long and are counted in one pass.
template <class report_sink>
constexpr void replay_two_lines(series_tally& tally, loss_window_cursor& cursor, report_sink&& report) {
    if (tally.series_since_report != 1) {
        replay_to_next_line(tally, cursor, report);
        replay_to_next_line(tally, cursor, report);
        return;
    }
    const auto [first, second] = cursor.count_losses_of_two(report_interval);
    add_results(tally, report_interval - first, first);
    tally.series_number += report_interval - 1;
    const progress_line first_line = line_of(tally);
    add_results(tally, report_interval - second, second);
    tally.series_number += report_interval;
    const progress_line second_line = line_of(tally);
    tally.series_number += 1;
    // A sink that takes two lines at once is given both together.
    if constexpr (std::is_invocable_v<report_sink&, const progress_line&, const progress_line&>) {
        report(first_line, second_line);
    } else {
        report(first_line);
        report(second_line);
    }
}

}  // namespace martingale
