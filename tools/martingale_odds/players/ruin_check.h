#pragma once

#include <cstdint>
#include <limits>

#include "martingale_odds/rules/table_rules.h"

namespace martingale::odds {

// A player without a horizon stops after this many series (2^62), so that series counts stay
// far from 64-bit overflow; players_fault() lets no run through that could get there.
inline constexpr std::uint64_t players_largest_series = std::uint64_t{1} << 62;

// Whether a player with this capital at a series' end is ruined.
inline bool ruined_at(const table_rules& rules, std::int64_t capital) {
    if (!rules.bankroll) {
        return false;
    }
    const auto bankroll = static_cast<std::int64_t>(*rules.bankroll);
    if (rules.rule == ruin_rule::drawdown) {
        return capital <= -bankroll;
    }
    return bankroll + capital < static_cast<std::int64_t>(series_loss(rules.bets));
}

// Whether the player is ruined before the first series: under `cover`, a bankroll that does
// not cover one lost series.
inline bool ruined_at_start(const table_rules& rules) {
    return rules.rule == ruin_rule::cover && rules.bankroll && *rules.bankroll < series_loss(rules.bets);
}

// capital - cost, held at the lowest 64-bit value rather than wrapping. Only a player without
// a bankroll gets that low, and from there no target within players_largest_series is
// reachable, as from the true capital.
inline std::int64_t capital_after_loss(std::int64_t capital, std::int64_t cost) {
    constexpr std::int64_t lowest = std::numeric_limits<std::int64_t>::min();
    return capital < lowest + cost ? lowest : capital - cost;
}

}  // namespace martingale::odds
