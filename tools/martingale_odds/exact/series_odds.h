#pragma once

#include <cstdint>

#include "martingale_odds/rules/table_rules.h"

namespace martingale::odds {

// One series as a step of the walk of the capital: +1 unit when won, -(2^bets - 1) when lost,
// that is -2^bets relative to the +1 of a won series.
struct series_odds {
    unsigned bets = 0;
    std::uint64_t span = 0;  // 2^bets
    double bet_won = 0;      // P
    double lost = 0;         // (1 - P)^bets
    double won = 0;          // 1 - lost
    double log_lost = 0;
    double log_won = 0;
    // The sign of 1 - 2P, told from the fraction itself: 1 when the game is against the
    // player (the capital drifts down), 0 when it is fair, -1 when it favours the player.
    int against_player = 0;
    // 2P - 1, each bet's mean gain a unit staked, and M q - 1 = (1 - (2P - 1))^bets - 1, the
    // drift of the drop below the start a series, both from the fraction itself: near a fair
    // table, formed from P or q, they would keep only the digits beyond those of 1/2 or 1/M,
    // some 1e-16 / |2P - 1| of their size.
    double edge = 0;
    double drift = 0;
};

series_odds series_odds_of(const win_chance& win, unsigned bets);

}  // namespace martingale::odds
