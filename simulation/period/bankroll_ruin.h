#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

#include "reporting/vocabulary/simulation_constants.h"
#include "simulation/period/lost_series_positions.h"
#include "simulation/period/lost_series_table.h"

namespace martingale {

// Series numbers past 2^64, for the ruin of a large bankroll: some 10^22 for 10^18 units.
__extension__ using wide_series_number = unsigned __int128;

// Where a bankroll runs out: the series after which the true capital (wins less
// lost_series_units per lost series, never wrapped) first is the bankroll's negative or
// lower, that capital, and the first line of the stream that shows it.
struct bankroll_ruin {
    wide_series_number series_number = 0;  // numbered from 0, as the lines number them
    std::int64_t capital = 0;
    std::uint64_t line = 0;  // numbered from 1

    friend bool operator==(const bankroll_ruin&, const bankroll_ruin&) = default;
};

// The largest bankroll asked about: its ruin's line is still well below 2^64.
inline constexpr std::uint64_t largest_bankroll = 1'000'000'000'000'000'000;

// Finds the ruin of any bankroll from one period's table, without playing up to it.
// The capital falls only at a lost series, so within a period the first place where it
// reaches a level is among the period's record lows: the lost series after which the
// capital, counted from the period's start, is lower than ever before in the period.
// Every period moves the capital by the same drift, so the first period whose lowest
// capital reaches the bankroll's negative follows by division, and within it a binary
// search of the record lows gives the series.
class bankroll_ruin_finder {
public:
    // Over `table`, which must be fit for use.
    explicit bankroll_ruin_finder(const lost_series_table& table)
        : period_series_{table.period_series()},
          drift_{std::int64_t{table.period_series()} -
                 std::int64_t{lost_series_units + 1} * std::int64_t{table.loss_count()}} {
        std::int64_t lowest = 0;
        for_each_lost_series(table, [&](std::uint32_t index, std::uint32_t position) {
            // Through this lost series: position + 1 series, index + 1 of them lost.
            const std::int64_t capital = std::int64_t{position} + 1 - std::int64_t{lost_series_units + 1} * (index + 1);
            if (capital < lowest) {
                lowest = capital;
                record_lows_.push_back({position, capital});
            }
        });
    }

    // The ruin of `bankroll` units, from 1 to largest_bankroll; none when the capital
    // never gets so low (never, for a period that does not lose).
    std::optional<bankroll_ruin> ruin_of(std::uint64_t bankroll) const {
        const auto level = -static_cast<std::int64_t>(bankroll);
        const std::int64_t lowest = record_lows_.empty() ? 0 : record_lows_.back().capital;
        std::int64_t periods = 0;
        if (lowest > level) {
            if (drift_ >= 0) {
                return std::nullopt;
            }
            // The first period whose lowest capital, periods x drift + lowest, is at the level or below.
            periods = (lowest - level + (-drift_) - 1) / -drift_;
        }
        const std::int64_t in_period = level - periods * drift_;
        const auto reached = std::partition_point(record_lows_.begin(), record_lows_.end(),
                                                  [&](const record_low& low) { return low.capital > in_period; });
        bankroll_ruin ruin;
        ruin.series_number = static_cast<wide_series_number>(periods) * period_series_ + reached->position;
        ruin.capital = periods * drift_ + reached->capital;
        // The line of series s reports series ceil(s / report_interval) x report_interval; the first reports series
        // report_interval.
        const wide_series_number line = (ruin.series_number + report_interval - 1) / report_interval;
        ruin.line = std::max<std::uint64_t>(1, static_cast<std::uint64_t>(line));
        return ruin;
    }

    // What one period moves the capital by.
    std::int64_t drift() const { return drift_; }

private:
    struct record_low {
        std::uint32_t position;
        std::int64_t capital;
    };

    std::uint64_t period_series_;
    std::int64_t drift_;
    std::vector<record_low> record_lows_;  // lowest last
};

}  // namespace martingale
