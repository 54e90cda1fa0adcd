#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace plot_capital {

// Where a drawdown first reaches a level on this generator's one path from seed 1: after
// which series, numbered from 0 (in decimal, as it may pass 2^64 for the largest), the
// capital then and the first line of the program's output after it.
struct path_ruin {
    std::string series_number;
    std::optional<std::uint64_t> series_in_64_bits;  // the same, where it fits
    std::int64_t capital = 0;
    std::uint64_t line = 0;
};

// The largest drawdown asked about.
std::int64_t largest_ruinous_drawdown();

// The first series after which the capital is -`drawdown` or lower, for a drawdown from 1 to
// largest_ruinous_drawdown(), found as martingale-lines --ruin finds it: from the generator's
// first period, played here once (about a tenth of a second), without playing up to it.
// None when the capital never falls so low. Throws chart_error when the period does not
// check out.
std::optional<path_ruin> ruin_on_the_path(std::int64_t drawdown);

}  // namespace plot_capital
