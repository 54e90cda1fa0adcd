#pragma once

#include <cstdint>

#include "simulation/random_source.h"
#include "simulation/series_tally.h"

namespace martingale {

inline constexpr std::uint32_t initial_seed = 1;
inline constexpr std::uint32_t max_bets_per_series = 10;
inline constexpr std::uint32_t win_limit = 16383;         // draws 0..16383 win, 16384..32767 lose
inline constexpr std::uint32_t lost_series_units = 1023;  // 1 + 2 + 4 + ... + 512
inline constexpr std::uint32_t report_interval = 10000;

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

// Books a finished series and, when one is due, hands the tally to `report` as
// report(series_number, wins, losses, capital), all signed 32-bit.
// The report test comes before the increments, so the first report follows
// series number report_interval, the report_interval + 1st series played.
template <class report_sink>
constexpr void record_series(series_tally& tally, bool won, report_sink&& report) {
    if (won) {
        add_results(tally, 1, 0);
    } else {
        add_results(tally, 0, 1);
    }
    if (tally.series_since_report == report_interval) {
        report(static_cast<std::int32_t>(tally.series_number), static_cast<std::int32_t>(tally.wins),
               static_cast<std::int32_t>(tally.losses), capital(tally));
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

// The program: seeds the generator, then plays series and writes a progress line
// every report_interval series, for ever.
[[noreturn]] void run_simulation();

}  // namespace martingale
