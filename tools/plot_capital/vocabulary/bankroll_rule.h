#pragma once

#include <cstdint>

namespace plot_capital {

// When a bankroll of B units is ruined. Under the drawdown rule, at the first series after
// which the capital is -B or lower. Under the cover rule a series is begun only while the
// bankroll can pay for ten lost bets, B + capital >= 1023, and the bankroll is ruined at
// the first series end where it no longer can: where the capital is 1022 - B or lower, the
// drawdown rule's ruin of B - 1022.
enum class bankroll_rule { drawdown, cover };

// The largest bankroll asked about, as martingale-lines --ruin takes it.
inline constexpr std::int64_t largest_bankroll = 1'000'000'000'000'000'000;

// The units a whole series of ten lost bets costs, which the cover rule holds back.
inline constexpr std::int64_t covered_series_cost = 1023;

// The drawdown whose reaching ruins `bankroll` under `rule`; 0 or less when a cover rule's
// bankroll cannot begin a first series.
constexpr std::int64_t ruinous_drawdown(std::int64_t bankroll, bankroll_rule rule) {
    return rule == bankroll_rule::drawdown ? bankroll : bankroll - covered_series_cost + 1;
}

}  // namespace plot_capital
