#include "martingale_odds/rules/table_rules.h"

#include <utility>

namespace martingale::odds {

win_chance fair_chance() { return {1, 2, "fair"}; }
win_chance single_zero_chance() { return {18, 37, "single-zero"}; }
win_chance double_zero_chance() { return {18, 38, "double-zero"}; }

std::optional<win_chance> win_chance_from(std::uint64_t numerator, std::uint64_t denominator, std::string spelling) {
    if (denominator == 0 || numerator == 0 || numerator >= denominator) return std::nullopt;
    return win_chance{numerator, denominator, std::move(spelling)};
}

double probability_of(const win_chance& chance) {
    return static_cast<double>(chance.numerator) / static_cast<double>(chance.denominator);
}

std::uint64_t series_loss(unsigned bets) { return (std::uint64_t{1} << bets) - 1; }

namespace {

std::optional<std::string> count_fault(const char* name, const std::optional<std::uint64_t>& value,
                                       std::uint64_t largest) {
    if (!value) return std::nullopt;
    if (*value == 0 || *value > largest)
        return std::string(name) + " must be from 1 to " + std::to_string(largest) + ", not " + std::to_string(*value);
    return std::nullopt;
}

}  // namespace

std::optional<std::string> rules_fault(const table_rules& rules) {
    const win_chance& win = rules.win;
    if (win.denominator == 0) return "the chance of winning a bet has a zero denominator";
    if (win.numerator == 0 || win.numerator >= win.denominator)
        return "the chance of winning a bet must lie strictly between 0 and 1, not " + std::to_string(win.numerator) +
               "/" + std::to_string(win.denominator);
    if (rules.bets == 0 || rules.bets > largest_bets)
        return "bets must be from 1 to " + std::to_string(largest_bets) + ", not " + std::to_string(rules.bets);
    if (auto fault = count_fault("bankroll", rules.bankroll, largest_bankroll)) return fault;
    if (auto fault = count_fault("series", rules.series, largest_series)) return fault;
    if (auto fault = count_fault("target", rules.target, largest_target)) return fault;
    return std::nullopt;
}

}  // namespace martingale::odds
