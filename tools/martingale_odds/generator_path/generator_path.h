#pragma once

#include <cstdint>
#include <optional>

#include "simulation/period/bankroll_ruin.h"

namespace martingale::odds {

// This generator's one path from seed 1, the program's own game: where it ruins a bankroll.
// Its first period is played once, as martingale-lines --ruin plays it, and every answer
// then comes from the period's record lows (bankroll_ruin_finder) without playing further.
class generator_path {
public:
    // Plays the first period; none when the generator's period does not check out.
    static std::optional<generator_path> played();

    // The series, counted from 1, after which a player who stops once the capital is
    // -bankroll or lower is ruined: the (s + 1)-th series for the engine's series number s,
    // which numbers series from 0 as the program's lines do. None when the capital never
    // falls so low. `bankroll` is from 1 to largest_bankroll.
    std::optional<wide_series_number> drawdown_ruin_series(std::uint64_t bankroll) const;

    // The same for a player who must be able to stake a whole series of `bets` lost bets,
    // 2^bets - 1 units, before each series: ruined once the capital is below
    // 2^bets - 1 - bankroll, that is at drawdown bankroll - 2^bets + 2. None when that is
    // less than 1 (no series can be staked) or the capital never falls so low.
    std::optional<wide_series_number> cover_ruin_series(std::uint64_t bankroll, unsigned bets) const;

private:
    explicit generator_path(bankroll_ruin_finder finder) : finder_{std::move(finder)} {}

    bankroll_ruin_finder finder_;
};

}  // namespace martingale::odds
