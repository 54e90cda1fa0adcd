#pragma once

#include <cstdint>

#include "reporting/vocabulary/progress_line.h"
#include "reporting/vocabulary/simulation_constants.h"
#include "simulation/random_source.h"
#include "simulation/series_tally.h"

namespace martingale {

// Plays one series: bets until the first win, at most max_bets_per_series of them.
// Takes exactly one draw per bet. Returns true when the series is won.
template <class draw_source>
constexpr bool play_series(draw_source& source) {
    for (std::uint32_t bet = 1; bet <= max_bets_per_series; ++bet) {
        if (source.draw() <= win_limit) {
            return true;
        }
    }
    return false;
}

// Adds finished series to the results: +1 unit for each won one, -1023 for each lost one.
constexpr void add_results(series_tally& tally, std::uint32_t wins, std::uint32_t losses) {
    tally.wins += wins;
    tally.losses += losses;
    tally.units_lost += losses * lost_series_units;
}

// Series to play until the next one that reports, that one included. record_series
// keeps series_since_report within 0..report_interval.
constexpr std::uint32_t series_until_report(const series_tally& tally) {
    return report_interval + 1 - tally.series_since_report;
}

// The line that reports `tally`: its counters read as signed 32-bit numbers.
constexpr progress_line line_of(const series_tally& tally) {
    return {static_cast<std::int32_t>(tally.series_number), static_cast<std::int32_t>(tally.wins),
            static_cast<std::int32_t>(tally.losses), capital(tally)};
}

// Books a finished series and, when one is due, hands the tally to `report` as a
// progress_line. The report test comes before the increments, so the first report
// follows series number report_interval, the report_interval + 1st series played.
template <class report_sink>
constexpr void record_series(series_tally& tally, bool won, report_sink&& report) {
    if (won) {
        add_results(tally, 1, 0);
    } else {
        add_results(tally, 0, 1);
    }
    if (tally.series_since_report == report_interval) {
        report(line_of(tally));
        tally.series_since_report = 0;
    }
    tally.series_since_report += 1;
    tally.series_number += 1;
}

// The definition of the simulation: `series_count` series, one draw at a time.
template <class draw_source, class report_sink>
constexpr void play_series_one_by_one(series_tally& tally, draw_source& source, std::uint64_t series_count,
                                      report_sink&& report) {
    for (std::uint64_t played = 0; played < series_count; ++played) {
        record_series(tally, play_series(source), report);
    }
}

}  // namespace martingale
