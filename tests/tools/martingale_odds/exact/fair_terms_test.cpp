#include "martingale_odds/exact/fair_terms.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "martingale_odds/exact/binomial.h"
#include "martingale_odds/exact/series_odds.h"

namespace martingale::odds {
namespace {

// The fair run's terms afresh, a block at a time with this file's own logarithms and
// exponentials, against the saddle-point form term by term, summed in long double: with 10,
// 15 and 20 bets, bankrolls whose exits start with k near and far from its mean (so both forms
// of the exit's deviances, and blocks mixing them), runs starting anywhere in a block, and
// the last terms, whose stays are short.
TEST(FairTerms, AreTheSaddlePointFormsTerms) {
    const struct {
        unsigned bets;
        std::uint64_t bankroll, horizon;
    } sizes[] = {{10, 1000, 1'000'000'000},
                 {10, 1'000'000, 10'000'000'000},
                 {15, 1'000'000, 10'000'000'000},
                 {20, 1'000'000'000, 10'000'000'000},
                 {7, 1'000'000'000, 100'000'000'000}};
    for (const auto& size : sizes) {
        const series_odds odds = series_odds_of(fair_chance(), size.bets);
        const std::uint64_t span = odds.span, low = (size.bankroll + span - 2) / (span - 1);
        const std::uint64_t last = (size.horizon - 1 + size.bankroll) / span;
        const auto log_term = [&](std::uint64_t k) {
            const std::uint64_t r = span * k - size.bankroll;
            return binomial_log_pmf(r, k, odds.lost, odds.log_lost, odds.log_won) + odds.log_won +
                   binomial_log_pmf(size.horizon - 1 - r, last - k, odds.lost, odds.log_lost, odds.log_won);
        };
        // k about twice its mean r q (low + B / M), where the exit's deviances are far from
        // the series' form, and about 1.1 times it (low + 4 B / M), just beyond it.
        const std::uint64_t starts[] = {
            low,        low + 37, low + size.bankroll / span + 5, low + 4 * size.bankroll / span + 3, (low + last) / 2,
            last - 3000};
        for (const std::uint64_t from : starts) {
            const std::uint64_t to = std::min(last, from + 2999);
            // Relative to the largest term, as the sum over the last exit takes them.
            double scale = log_term(from);
            for (std::uint64_t k = from; k <= to; ++k) scale = std::max(scale, log_term(k));
            long double plain = 0;
            for (std::uint64_t k = from; k <= to; ++k) plain += std::exp(static_cast<long double>(log_term(k) - scale));
            const scaled_sum blocks = fair_terms(odds, size.bankroll, size.horizon, from, to, scale);
            const double summed = std::exp(blocks.log() - scale);
            const std::string where = std::to_string(size.bets) + " bets, " + std::to_string(size.bankroll) +
                                      " units, terms from " + std::to_string(from);
            // Each term's logarithm is good to a few units in the last place of its largest
            // parts, the deviances: far from the peak (where the terms are e^-1000 of it and
            // less) they are large, and so is the size of the largest term's logarithm.
            EXPECT_NEAR(summed / static_cast<double>(plain), 1, 1e-12 + 1e-15 * std::fabs(scale))
                << where << " " << scale;
        }
    }
}

}  // namespace
}  // namespace martingale::odds
