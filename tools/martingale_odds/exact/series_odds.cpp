#include "series_odds.h"

#include <cmath>

namespace martingale::odds {

series_odds series_odds_of(const win_chance& win, unsigned bets) {
    series_odds odds;
    odds.bets = bets;
    odds.span = std::uint64_t{1} << bets;
    const double denominator = static_cast<double>(win.denominator);
    odds.bet_won = static_cast<double>(win.numerator) / denominator;
    const double bet_lost = static_cast<double>(win.denominator - win.numerator) / denominator;
    odds.log_lost = static_cast<double>(bets) * std::log(bet_lost);
    odds.lost = std::exp(odds.log_lost);
    odds.won = -std::expm1(odds.log_lost);
    odds.log_won = std::log1p(-odds.lost);
    const std::uint64_t rest = win.denominator - win.numerator;
    odds.against_player = win.numerator < rest ? 1 : win.numerator == rest ? 0 : -1;
    // 2P - 1 = (numerator - rest) / denominator: the difference of two 64-bit integers is
    // within one rounding of long double's 64-bit mantissa, and expm1 and log1p keep the
    // digits of a small result.
    const long double edge = (static_cast<long double>(win.numerator) - static_cast<long double>(rest)) /
                             static_cast<long double>(win.denominator);
    odds.edge = static_cast<double>(edge);
    odds.drift = static_cast<double>(std::expm1(static_cast<long double>(bets) * std::log1p(-edge)));
    return odds;
}

}  // namespace martingale::odds
