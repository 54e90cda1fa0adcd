#include "martingale_odds/command_line/odds_request.h"

namespace martingale::odds {

std::vector<table_rules> rule_sets(const odds_request& asked) {
    // An empty list stands for one rule set without that value.
    std::vector<std::optional<std::uint64_t>> bankrolls(asked.bankrolls.begin(), asked.bankrolls.end());
    std::vector<std::optional<std::uint64_t>> horizons(asked.horizons.begin(), asked.horizons.end());
    if (bankrolls.empty()) {
        bankrolls.emplace_back();
    }
    if (horizons.empty()) {
        horizons.emplace_back();
    }
    std::vector<table_rules> sets;
    for (const win_chance& win : asked.wins) {
        for (const unsigned bets : asked.bets) {
            for (const auto& bankroll : bankrolls) {
                for (const auto& horizon : horizons) {
                    sets.push_back({win, bets, bankroll, horizon, asked.target, asked.rule});
                }
            }
        }
    }
    return sets;
}

}  // namespace martingale::odds
