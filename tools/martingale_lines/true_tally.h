#pragma once

#include <cstdint>

#include "simulation/period/period_loss_index.h"
#include "tools/martingale_lines/wide_decimal.h"

namespace martingale_lines {

// The tallies a line of the stream reports, never wrapped at 32 bits: the series number,
// the series won and lost since series 0 and the capital, wins less lost_series_units per
// lost series. For the last line, 2^64 - 1, the series number is some 1.8 x 10^23.
struct true_tally {
    std::uint64_t line = 0;  // numbered from 1
    wide_unsigned series_number = 0;
    wide_signed wins = 0;
    wide_signed losses = 0;
    wide_signed capital = 0;

    friend bool operator==(const true_tally&, const true_tally&) = default;
};

// The tallies of line `line` (from 1), from the period's table alone: the series played
// through it, report_interval x line + 1, are whole periods, each with the period's lost
// series, and a part of a period, whose lost series `index` counts.
true_tally true_tally_of_line(const martingale::period_loss_index& index, std::uint64_t line);

}  // namespace martingale_lines
