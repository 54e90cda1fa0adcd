#include "martingale_odds/players/players_fault.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "martingale_odds/players/geometric_gap.h"
#include "martingale_odds/players/ruin_check.h"

namespace martingale::odds {

namespace {

constexpr double infinite = std::numeric_limits<double>::infinity();

// The sign of the mean gain of a series, 1 - q * 2^bets, found from the exact fraction: it is
// that of 1 - 2(1 - P) = (2 numerator - denominator) / denominator whatever the number of bets.
int drift_sign(const win_chance& win) {
    if (win.numerator > std::numeric_limits<std::uint64_t>::max() / 2) {
        return 1;  // 2 numerator > 2^64 - 1 >= denominator
    }
    const std::uint64_t twice_numerator = win.numerator * 2;
    return twice_numerator > win.denominator ? 1 : twice_numerator < win.denominator ? -1 : 0;
}

// An upper bound on the mean number of series a run lasts.
double expected_series_bound(const table_rules& rules) {
    if (ruined_at_start(rules)) {
        return 0;
    }
    const double q = lost_series_chance(rules.win.numerator, rules.win.denominator, rules.bets);
    const double loss = static_cast<double>(series_loss(rules.bets));
    const double drift = (1.0 - q) - q * loss;
    const int sign = drift_sign(rules.win);
    double bound = infinite;
    if (rules.series) {
        bound = static_cast<double>(*rules.series);
    }
    // Wald: the mean gain at the end is drift times the mean length. A ruined player's capital
    // is above -(bankroll + loss), and a stopped one's at most the target.
    if (rules.bankroll && sign < 0 && drift < 0) {
        bound = std::min(bound, (static_cast<double>(*rules.bankroll) + loss) / -drift);
    }
    if (rules.target && sign > 0 && drift > 0) {
        bound = std::min(bound, static_cast<double>(*rules.target) / drift);
    }
    // A fair game: the mean square of the capital at the end is the series' variance times
    // the mean length, and the capital stays within -(bankroll + loss) and the target.
    if (rules.bankroll && rules.target && sign == 0) {
        const double variance = (1.0 - q) + q * loss * loss;
        const double widest = std::max(static_cast<double>(*rules.bankroll) + loss, static_cast<double>(*rules.target));
        bound = std::min(bound, widest * widest / variance);
    }
    // A game so near fair that its drift rounds to 0 or past it gets no bound from its sign
    // but the horizon's.
    return bound;
}

}  // namespace

double expected_draws_per_player(const table_rules& rules) {
    const double series = expected_series_bound(rules);
    if (series == infinite) {
        return infinite;
    }
    return 1.0 + lost_series_chance(rules.win.numerator, rules.win.denominator, rules.bets) * series;
}

std::optional<std::string> players_fault(const table_rules& rules, std::uint64_t players) {
    if (players == 0) {
        return "the number of players must be 1 or more";
    }
    const double draws = expected_draws_per_player(rules);
    if (draws == infinite) {
        return "simulated players need a horizon, a bankroll and a target, a bankroll in a game against the player "
               "or a target in a game for the player: otherwise a player's run may never end";
    }
    if (draws * static_cast<double>(players) > largest_expected_draws) {
        return "the simulated players would take too long: fewer players or a shorter horizon";
    }
    return std::nullopt;
}

}  // namespace martingale::odds
