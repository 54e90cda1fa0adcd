#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace martingale::odds {

// The chance that one bet wins, as the exact fraction numerator/denominator (0 < numerator <
// denominator, as given: 0.486 is 486/1000), and the way the user wrote it ("fair", "18/37",
// "0.486").
struct win_chance {
    std::uint64_t numerator = 1;
    std::uint64_t denominator = 2;
    std::string spelling = "fair";
};

// The named chances: fair 1/2, single-zero 18/37, double-zero 18/38.
win_chance fair_chance();
win_chance single_zero_chance();
win_chance double_zero_chance();

// The chance numerator/denominator, spelt `spelling`; empty when it is not a probability
// strictly between 0 and 1 (zero denominator, numerator 0 or numerator not below the
// denominator).
std::optional<win_chance> win_chance_from(std::uint64_t numerator, std::uint64_t denominator, std::string spelling);

// The chance as a double (nearest to the fraction).
double probability_of(const win_chance& chance);

// When a player is ruined. drawdown: after the first series at whose end the capital, from 0,
// is -bankroll or lower. cover: a series is begun only while bankroll + capital can pay the
// whole series, 2^bets - 1 units; the player is ruined at the first series end where it no
// longer can (at once, at series 0, when the bankroll is smaller than that).
enum class ruin_rule { drawdown, cover };

// The table and the player: the chance of one bet, at most `bets` bets in a series (stakes 1,
// 2, 4, ..., 2^(bets-1)), the bankroll in units, the horizon in series, the target in units
// above the start, and the rule of ruin.
struct table_rules {
    win_chance win;
    unsigned bets = 10;
    std::optional<std::uint64_t> bankroll;
    std::optional<std::uint64_t> series;
    std::optional<std::uint64_t> target;
    ruin_rule rule = ruin_rule::drawdown;
};

// The largest number of bets in a series: the capital after the largest horizon,
// between -(2^bets - 1) * horizon and +horizon, stays exact in 64 bits.
inline constexpr unsigned largest_bets = 30;
// The largest bankroll, in units.
inline constexpr std::uint64_t largest_bankroll = 1'000'000'000'000;
// The largest horizon, in series.
inline constexpr std::uint64_t largest_series = 1'000'000'000'000;
// The largest target, in units.
inline constexpr std::uint64_t largest_target = 1'000'000'000;

// What is wrong with `rules`, as one line of text for the user; empty when nothing is.
// The checks: the chance strictly between 0 and 1 with a nonzero denominator, bets from 1 to
// largest_bets, and bankroll, series and target, when given, from 1 to their largest.
std::optional<std::string> rules_fault(const table_rules& rules);

// The most a series can lose, 2^bets - 1 units.
std::uint64_t series_loss(unsigned bets);

}  // namespace martingale::odds
