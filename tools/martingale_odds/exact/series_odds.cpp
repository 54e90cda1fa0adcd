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
    return odds;
}

}  // namespace martingale::odds
