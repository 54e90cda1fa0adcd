#include "martingale_odds/exact/exact_answer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "answered.h"
#include "martingale_odds/exact/ladder_heights.h"
#include "martingale_odds/exact/ruin_bound.h"
#include "martingale_odds/exact/ruin_within.h"
#include "martingale_odds/exact/target_odds.h"
#include "plain_recursion.h"

namespace martingale::odds {
namespace {

// Every probability to 1e-12 absolute and 1e-9 relative.
void expect_probability(double exact, double plain, const std::string& where) {
    EXPECT_LE(std::fabs(exact - plain), 1e-12 + 1e-9 * std::fabs(plain)) << where << ": " << exact << " vs " << plain;
}

using testing::answered;

double ruin_within(const table_rules& rules, std::uint64_t series) {
    auto chance = ruin_probability_within(rules, series);
    if (auto* refused = std::get_if<refusal>(&chance)) ADD_FAILURE() << "refused: " << refused->message;
    return std::get<double>(chance);
}

table_rules rules_of(win_chance win, unsigned bets, std::uint64_t bankroll, ruin_rule rule = ruin_rule::drawdown) {
    table_rules rules;
    rules.win = win;
    rules.bets = bets;
    rules.bankroll = bankroll;
    rules.rule = rule;
    return rules;
}

std::string named(const table_rules& rules) {
    return rules.win.spelling + " bets " + std::to_string(rules.bets) + " bankroll " +
           std::to_string(rules.bankroll.value_or(0)) + (rules.rule == ruin_rule::cover ? " cover" : " drawdown") +
           (rules.target ? " target " + std::to_string(*rules.target) : "");
}

const win_chance chances[] = {fair_chance(), single_zero_chance(), double_zero_chance(), {3, 5, "3/5"}};

TEST(SeriesFigures, AreThoseOfTheSeriesPlayedOutBetByBet) {
    for (const auto& win : chances) {
        for (unsigned bets : {1u, 6u, 10u, 20u}) {
            const double p = static_cast<double>(win.numerator) / static_cast<double>(win.denominator);
            const auto outcomes = testing::series_played_out(p, bets);
            double gain = 0, square = 0, staked = 0, played = 0;
            for (std::size_t i = 0; i < outcomes.chance.size(); ++i) {
                gain += outcomes.chance[i] * outcomes.gain[i];
                square += outcomes.chance[i] * outcomes.gain[i] * outcomes.gain[i];
                staked += outcomes.chance[i] * outcomes.staked[i];
                played += outcomes.chance[i] * outcomes.bets[i];
            }
            table_rules rules;
            rules.win = win;
            rules.bets = bets;
            const exact_answer answer = answered(rules);
            const std::string where = win.spelling + " bets " + std::to_string(bets);
            EXPECT_NEAR(answer.series_lost, outcomes.chance.back(), 1e-13 * outcomes.chance.back()) << where;
            EXPECT_NEAR(answer.series_lost_one_in, 1 / outcomes.chance.back(), 1e-12 / outcomes.chance.back()) << where;
            EXPECT_NEAR(answer.mean_stake, staked, 1e-12 * staked) << where;
            EXPECT_NEAR(answer.mean_bets, played, 1e-12 * played) << where;
            // The gain's mean from the outcomes loses digits to cancellation; compare absolutely.
            EXPECT_NEAR(answer.mean_gain, gain, 1e-9 * staked) << where;
            EXPECT_NEAR(answer.mean_gain, answer.edge_per_unit_staked * answer.mean_stake, 1e-12 * staked) << where;
            // 2P - 1 from the fraction, (2a - b) / b: 1 - 2 p would lose the digits of p's rounding.
            const double edge = (2 * static_cast<double>(win.numerator) - static_cast<double>(win.denominator)) /
                                static_cast<double>(win.denominator);
            EXPECT_EQ(answer.edge_per_unit_staked, edge) << where;
            const double deviation = std::sqrt(square - gain * gain);
            EXPECT_NEAR(answer.gain_deviation, deviation, 1e-6 * deviation) << where;
            EXPECT_FALSE(answer.ruin_within || answer.median_series_to_ruin || answer.target_first) << where;
        }
    }
}

// The chance of ruin within t series against the plain recursion, for bankrolls below and
// above 2^N, under both rules, and at every t up to the longest horizon.
TEST(RuinWithin, AgreesWithThePlainRecursion) {
    const struct {
        unsigned bets;
        std::vector<std::uint64_t> bankrolls;
        std::uint64_t horizon;
    } sizes[] = {
        {1, {1, 2, 7, 40}, 1000},
        {2, {1, 5, 30}, 1000},
        {6, {10, 63, 64, 65, 200}, 2000},
        {10, {100, 1022, 1023, 1024, 3000}, 2000},
        {20, {1000, 1048575, 1048576, 1048577, 1100000}, 300},
    };
    const std::uint64_t looked_at[] = {1, 2, 3, 10, 77, 300, 1000, 2000};
    for (const auto& win : chances) {
        for (const auto& size : sizes) {
            for (const std::uint64_t bankroll : size.bankrolls) {
                for (const ruin_rule rule : {ruin_rule::drawdown, ruin_rule::cover}) {
                    const table_rules rules = rules_of(win, size.bets, bankroll, rule);
                    const auto plain = testing::plain_recursion(rules, size.horizon);
                    for (const std::uint64_t t : looked_at) {
                        if (t > size.horizon) continue;
                        expect_probability(ruin_within(rules, t), plain.ruined[t],
                                           named(rules) + " within " + std::to_string(t));
                    }
                }
            }
        }
    }
}

// Longer horizons, against the plain recursion (whose negligible tails are dropped). At a fair
// table with two bets the 25,000 terms of the sum span several chunks of its run; with 6 bets
// and 20,000 units the run rises steeply from its first terms.
TEST(RuinWithin, AgreesWithThePlainRecursionOverALongHorizon) {
    const struct {
        unsigned bets;
        std::uint64_t bankroll;
    } sizes[] = {{2, 1000},  {5, 500},    {6, 300},      {6, 3000},    {6, 20000},
                 {10, 1023}, {10, 20000}, {20, 1048575}, {20, 1048577}};
    for (const auto& win : chances) {
        for (const auto& size : sizes) {
            for (const ruin_rule rule : {ruin_rule::drawdown, ruin_rule::cover}) {
                const table_rules rules = rules_of(win, size.bets, size.bankroll, rule);
                const auto plain = testing::plain_recursion(rules, 100'000);
                for (const std::uint64_t t : {10'000ull, 100'000ull}) {
                    expect_probability(ruin_within(rules, t), plain.ruined[t],
                                       named(rules) + " within " + std::to_string(t));
                }
            }
        }
    }
}

// Near a fair table the inner sums of beta are long, and two bounds cut them short: against
// the player a term whose beta is bounded far below the answer is left out (the exits at the
// start of a long horizon), in the player's favour beta is its base where the rest is bounded
// below 2^-60 of it (the long stays). Both at work here, against the plain recursion.
TEST(RuinWithin, AgreesWithThePlainRecursionNearAFairTable) {
    const win_chance near_fair[] = {{499, 1000, "0.499"}, {501, 1000, "0.501"}, {49, 100, "0.49"},
                                    {51, 100, "0.51"},    {45, 100, "0.45"},    {55, 100, "0.55"}};
    const struct {
        unsigned bets;
        std::uint64_t bankroll;
    } sizes[] = {{2, 10}, {2, 300}, {3, 10}, {3, 1000}};
    for (const auto& win : near_fair) {
        for (const auto& size : sizes) {
            const table_rules rules = rules_of(win, size.bets, size.bankroll);
            const auto plain = testing::plain_recursion(rules, 100'000);
            for (const std::uint64_t t : {100ull, 3'000ull, 30'000ull, 100'000ull}) {
                expect_probability(ruin_within(rules, t), plain.ruined[t],
                                   named(rules) + " within " + std::to_string(t));
            }
        }
    }
}

// In the player's favour with few bets a series, beta is its base 1 - M q over the long stays,
// and those terms are summed by the exits' ratio: horizons on both sides of where that begins
// (some 450 series with 3 and 5 bets, 1,700 with 2 at 3/5), where the first exits, the largest
// terms, are among them and so is the term where the run by ratio hands over to the terms
// afresh.
TEST(RuinWithin, AgreesWithThePlainRecursionWhereBetaIsItsBase) {
    const struct {
        win_chance win;
        unsigned bets;
        std::uint64_t bankroll;
    } cases[] = {{{3, 5, "3/5"}, 2, 6}, {{7, 10, "7/10"}, 3, 9}, {{4, 5, "4/5"}, 5, 40}};
    for (const auto& c : cases) {
        const table_rules rules = rules_of(c.win, c.bets, c.bankroll);
        const auto plain = testing::plain_recursion(rules, 2100);
        for (std::uint64_t t = 300; t <= 2100; t += t < 800 || (t >= 1600 && t < 1900) ? 10 : 100) {
            expect_probability(ruin_within(rules, t), plain.ruined[t], named(rules) + " within " + std::to_string(t));
        }
    }
}

// In the player's favour ruin comes early or never, so that within a million series it is ruin
// ever, from the ladder heights. Nearly all the terms are then at beta's base and summed by
// the exits' ratio, outside the budget of terms afresh: a budget of 10,000 terms afresh,
// against the tens of thousands of terms, is enough.
TEST(RuinWithin, InThePlayersFavourOverALongHorizonIsRuinEverWithinASmallBudget) {
    const struct {
        unsigned bets;
        std::uint64_t bankroll;
    } sizes[] = {{2, 30}, {3, 60}, {4, 100}, {5, 200}};
    for (const auto& size : sizes) {
        const series_odds odds = series_odds_of({3, 5, "3/5"}, size.bets);
        const std::string where =
            "3/5 bets " + std::to_string(size.bets) + " bankroll " + std::to_string(size.bankroll);
        const auto within = drawdown_ruin_within(odds, size.bankroll, 1'000'000, 1e4);
        ASSERT_TRUE(within.has_value()) << where;
        const auto ever = ruin_ever(odds, size.bankroll);
        ASSERT_TRUE(ever.has_value()) << where;
        ASSERT_GT(ever->ever, 1e-200) << where;
        expect_probability(*within / ever->ever, 1, where);
    }
}

// For one bet a series the reflection principle and the sum over the last exit are two ways
// to the same chance.
TEST(RuinWithin, ReflectionAndLastExitAgreeForOneBet) {
    for (const auto& win : chances) {
        const series_odds odds = series_odds_of(win, 1);
        for (const std::uint64_t bankroll : {1ull, 10ull, 300ull, 5000ull}) {
            for (const std::uint64_t t : {1ull, 2ull, 999ull, 100'000ull}) {
                const auto reflected = drawdown_ruin_within(odds, bankroll, t);
                const auto summed = last_exit_ruin_within(odds, bankroll, t);
                ASSERT_TRUE(reflected && summed);
                expect_probability(
                    *summed, *reflected,
                    win.spelling + " bankroll " + std::to_string(bankroll) + " within " + std::to_string(t));
            }
        }
    }
}

// Four bets a series need every one of H series lost to fall 3H units: the chance is 4^-H.
// One bet a series likewise needs H losses in a row to fall H units: 2^-H. Both here 2^-830,
// about 1.4e-250, and must come out as that, not as 0.
TEST(RuinWithin, GivesATinyChanceAsItIs) {
    const double expected = std::ldexp(1.0, -830);
    expect_probability(ruin_within(rules_of(fair_chance(), 1, 830), 830) / expected, 1, "one bet");
    expect_probability(ruin_within(rules_of(fair_chance(), 2, 3 * 415), 415) / expected, 1, "two bets");
    EXPECT_EQ(ruin_within(rules_of(fair_chance(), 2, 3 * 415 + 1), 415), 0);
}

// Under the cover rule a bankroll that cannot pay for one whole series is ruined at once.
TEST(RuinLaw, UnderCoverABankrollBelowOneSeriesIsRuinedAtSeriesZero) {
    table_rules rules = rules_of(single_zero_chance(), 10, 1022, ruin_rule::cover);
    rules.series = 5;
    const exact_answer answer = answered(rules);
    EXPECT_EQ(answer.ruin_within, 1.0);
    ASSERT_TRUE(answer.median_series_to_ruin && answer.quantile_99_series_to_ruin && answer.mean_series_to_ruin);
    EXPECT_EQ(answer.median_series_to_ruin->what, ruin_quantile::kind::at);
    EXPECT_EQ(answer.median_series_to_ruin->series, 0u);
    EXPECT_EQ(answer.quantile_99_series_to_ruin->series, 0u);
    EXPECT_EQ(answer.mean_series_to_ruin->series, 0);
    EXPECT_EQ(ruin_within(rules, 0), 1.0);
    rules.bankroll = 1023;  // one series' worth: ruined by the first lost series only
    EXPECT_EQ(ruin_within(rules, 0), 0.0);
    rules.target = 3;
    rules.bankroll = 1022;
    const exact_answer at_once = answered(rules);
    EXPECT_EQ(at_once.target_first, 0.0);
    EXPECT_EQ(at_once.mean_series_to_end, 0.0);
}

// What cannot be summed within reasonable time is refused, not approximated: at a fair table
// with two bets a series the sum over a trillion series needs nearly all of its 2.5e11 terms.
TEST(RuinWithin, RefusesASumBeyondItsBudget) {
    table_rules rules = rules_of(fair_chance(), 2, 1000);
    const auto chance = ruin_probability_within(rules, 1'000'000'000'000);
    ASSERT_TRUE(std::holds_alternative<refusal>(chance));
    EXPECT_FALSE(std::get<refusal>(chance).message.empty());
    rules.series = 1'000'000'000'000;
    EXPECT_TRUE(std::holds_alternative<refusal>(answer_exactly(rules)));
    // Against the player the same sum is answered: past the largest term the rest is
    // negligible beside the chance, near 1, of ending a billion series below the bankroll.
    EXPECT_NEAR(ruin_within(rules_of(single_zero_chance(), 2, 1000), 1'000'000'000), 1, 1e-12);
    // With a million units the terms' inner sums are long: the sum takes no more terms than
    // its stopping bound needs, or it would run past its budget.
    EXPECT_NEAR(ruin_within(rules_of(single_zero_chance(), 2, 1'000'000), 1'000'000'000), 1, 1e-12);
    // At 0.501 with 2 bets and a million units the sum has some 4e7 terms, nearly all with
    // beta at its base, summed by the exits' ratio: answered, the chance about 1e-1158, within
    // the bounds on either side.
    const series_odds favoured = series_odds_of({501, 1000, "0.501"}, 2);
    const auto tiny = drawdown_log_ruin_within(favoured, 1'000'000, 1'000'000'000);
    ASSERT_TRUE(tiny.has_value());
    EXPECT_NEAR(*tiny / std::log(10.0), -1158, 1);
    EXPECT_LE(*tiny, log_ruin_within_bound(favoured, 1'000'000, 1'000'000'000));
    EXPECT_GE(*tiny, log_ruin_within_lower_bound(favoured, 1'000'000, 1'000'000'000));
}

// Far beyond what the plain recursion reaches: never falling as the horizon grows, never
// rising as the bankroll grows, and tending to certainty when the game is not in the
// player's favour.
TEST(RuinWithin, NeverFallsWithTheHorizonNorRisesWithTheBankroll) {
    for (const auto& win : chances) {
        for (unsigned bets : {1u, 3u, 6u, 10u, 20u}) {
            for (std::uint64_t bankroll : {100ull, 10000ull, 1000000ull}) {
                const table_rules rules = rules_of(win, bets, bankroll);
                const table_rules richer = rules_of(win, bets, bankroll + bankroll / 2);
                double before = 0;
                for (std::uint64_t t = 1; t <= 10'000'000; t *= 10) {
                    const double chance = ruin_within(rules, t);
                    EXPECT_GE(chance, before * (1 - 1e-12)) << named(rules) << " within " << t;
                    EXPECT_LE(ruin_within(richer, t), chance) << named(rules) << " within " << t;
                    EXPECT_LE(chance, 1 + 1e-12);
                    before = chance;
                }
            }
        }
    }
}

// Median, 90% and 99% series of ruin and its mean, against the plain recursion run until
// nearly every player is ruined.
TEST(RuinLaw, AgreesWithThePlainRecursion) {
    const struct {
        win_chance win;
        unsigned bets;
        std::uint64_t bankroll;
        ruin_rule rule;
        std::uint64_t horizon = 3000;
    } cases[] = {
        {{1, 4, "1/4"}, 2, 1500, ruin_rule::drawdown, 2200},
        {{1, 4, "1/4"}, 2, 10, ruin_rule::drawdown},
        {{2, 5, "2/5"}, 3, 20, ruin_rule::drawdown},
        {{1, 3, "1/3"}, 4, 50, ruin_rule::drawdown},
        {{1, 3, "1/3"}, 4, 60, ruin_rule::cover},
        {{2, 5, "2/5"}, 1, 4, ruin_rule::drawdown},
        {{2, 5, "2/5"}, 5, 40, ruin_rule::drawdown},
        // The renewal settles a little short of the bankroll, so that the mean holds only if
        // it settled to its tolerance.
        {{2, 5, "2/5"}, 4, 150, ruin_rule::drawdown},
    };
    for (const auto& c : cases) {
        const table_rules rules = rules_of(c.win, c.bets, c.bankroll, c.rule);
        const std::uint64_t horizon = c.horizon;
        const auto plain = testing::plain_recursion(rules, horizon);
        ASSERT_LT(1 - plain.ruined[horizon], 1e-14) << named(rules);
        const exact_answer answer = answered(rules);
        const std::pair<const std::optional<ruin_quantile>*, double> quantiles[] = {
            {&answer.median_series_to_ruin, 0.5},
            {&answer.quantile_90_series_to_ruin, 0.9},
            {&answer.quantile_99_series_to_ruin, 0.99}};
        for (const auto& [quantile, share] : quantiles) {
            std::uint64_t first = 0;
            while (plain.ruined[first] < share) ++first;
            ASSERT_TRUE(quantile->has_value()) << named(rules);
            EXPECT_EQ((*quantile)->what, ruin_quantile::kind::at) << named(rules);
            EXPECT_EQ((*quantile)->series, first) << named(rules) << " share " << share;
        }
        double mean = 0;
        for (std::uint64_t t = 0; t < horizon; ++t) mean += 1 - plain.ruined[t];
        ASSERT_TRUE(answer.mean_series_to_ruin.has_value());
        EXPECT_EQ(answer.mean_series_to_ruin->what, mean_to_ruin::kind::finite) << named(rules);
        EXPECT_NEAR(answer.mean_series_to_ruin->series, mean, 1e-9 * mean) << named(rules);
    }
}

// At a fair table, where the mean is infinite: the program's own game with 1,000 units, whose
// 90% quantile lies past a hundred thousand series, and single-zero with 1,023 units.
TEST(RuinLaw, QuantilesAgreeWithThePlainRecursionAtAFairTableToo) {
    const struct {
        table_rules rules;
        std::uint64_t horizon;
        std::vector<double> shares;
    } cases[] = {
        {rules_of(fair_chance(), 10, 1000), 120'000, {0.5, 0.9}},
        {rules_of(single_zero_chance(), 10, 1023), 40'000, {0.5, 0.9, 0.99}},
    };
    for (const auto& c : cases) {
        const auto plain = testing::plain_recursion(c.rules, c.horizon);
        const exact_answer answer = answered(c.rules);
        const std::optional<ruin_quantile>* found[] = {
            &answer.median_series_to_ruin, &answer.quantile_90_series_to_ruin, &answer.quantile_99_series_to_ruin};
        for (std::size_t i = 0; i < c.shares.size(); ++i) {
            std::uint64_t first = 0;
            while (plain.ruined[first] < c.shares[i]) ++first;
            ASSERT_TRUE(found[i]->has_value());
            EXPECT_EQ((*found[i])->series, first) << named(c.rules) << " share " << c.shares[i];
        }
    }
}

// One bet a series is the simple walk: ruin ever from B units is (q/s)^B when the game
// favours the player, and the mean series to ruin B / (1 - 2P) when it does not.
TEST(RuinLaw, IsTheSimpleWalksForOneBet) {
    for (const std::uint64_t bankroll : {1ull, 10ull, 200ull, 1000ull, 1000000ull}) {
        const series_odds favoured = series_odds_of({3, 5, "3/5"}, 1);
        const auto ladders = ruin_ever(favoured, bankroll);
        ASSERT_TRUE(ladders.has_value());
        const double expected = std::pow(2.0 / 3.0, static_cast<double>(bankroll));
        if (expected > 1e-300) {
            expect_probability(ladders->ever / expected, 1, "ever from " + std::to_string(bankroll));
        }
        const exact_answer against = answered(rules_of({2, 5, "2/5"}, 1, bankroll));
        ASSERT_TRUE(against.mean_series_to_ruin.has_value());
        const double mean = static_cast<double>(bankroll) / 0.2;
        EXPECT_NEAR(against.mean_series_to_ruin->series, mean, 1e-9 * mean) << bankroll;
    }
    // Just in the player's favour the chance falls slowly: (49/51)^B over thousands of levels
    // past where the renewal has settled.
    for (const std::uint64_t bankroll : {10000ull, 17000ull}) {
        const auto ladders = ruin_ever(series_odds_of({51, 100, "0.51"}, 1), bankroll);
        ASSERT_TRUE(ladders.has_value());
        const double expected = std::exp(static_cast<double>(bankroll) * std::log(49.0 / 51.0));
        expect_probability(ladders->ever / expected, 1, "ever from " + std::to_string(bankroll));
    }
}

// Ruin ever and the mean to it where the bankroll is many times the tallest ladder height,
// so that the renewal settles long before it: against the plain recursion.
TEST(RuinLaw, AgreesWithThePlainRecursionFarPastTheTallestHeight) {
    const table_rules certain = rules_of({1, 3, "1/3"}, 6, 5000);
    const auto plain = testing::plain_recursion(certain, 3000);
    ASSERT_LT(1 - plain.ruined[3000], 1e-14);
    double mean = 0;
    for (std::uint64_t t = 0; t < 3000; ++t) mean += 1 - plain.ruined[t];
    const exact_answer answer = answered(certain);
    ASSERT_TRUE(answer.mean_series_to_ruin.has_value());
    EXPECT_NEAR(answer.mean_series_to_ruin->series, mean, 1e-9 * mean);

    const auto ever = ruin_ever(series_odds_of({7, 10, "7/10"}, 3), 60);
    ASSERT_TRUE(ever.has_value());
    expect_probability(ever->ever, testing::plain_recursion(rules_of({7, 10, "7/10"}, 3, 60), 3000).ruined[3000],
                       "7/10 bets 3 ever from 60");
}

// Against the player the renewal settles at some level and is its limit 1/E[H] from there on:
// every bankroll whose last window of levels holds the settling, against the plain recursion.
TEST(RuinLaw, MeanAgreesWithThePlainRecursionWhereTheRenewalSettles) {
    const struct {
        win_chance win;
        unsigned bets;
    } cases[] = {{{2, 5, "2/5"}, 4}, {{9, 20, "0.45"}, 3}, {{1, 3, "1/3"}, 5}};
    for (const auto& c : cases) {
        for (std::uint64_t bankroll = 20; bankroll <= 400; bankroll += 3) {
            const table_rules rules = rules_of(c.win, c.bets, bankroll);
            const auto plain = testing::plain_recursion(rules, 8000);
            ASSERT_LT(1 - plain.ruined.back(), 1e-11) << named(rules);
            double mean = 0;
            for (std::size_t t = 0; t + 1 < plain.ruined.size(); ++t) mean += 1 - plain.ruined[t];
            const exact_answer answer = answered(rules);
            ASSERT_TRUE(answer.mean_series_to_ruin.has_value()) << named(rules);
            EXPECT_NEAR(answer.mean_series_to_ruin->series, mean, 1e-9 * mean) << named(rules);
        }
    }
}

// Far past where the renewal settles the drop at ruin is the bankroll plus the overshoot's
// mean in the limit, (E[H^2] - E[H]) / (2 E[H]), from the ladder heights' law alone, with eta
// the limit of eta <- s + q eta^M from 0: a check of the renewal's settling and of what it
// carries on from there, up to 20 bets a series, where it passes tens of millions of levels.
TEST(RuinLaw, MeanDropFarPastSettlingIsTheBankrollAndTheLimitingOvershoot) {
    const struct {
        win_chance win;
        unsigned bets;
    } cases[] = {{{1, 3, "1/3"}, 6},
                 {single_zero_chance(), 15},
                 {single_zero_chance(), 20},
                 {double_zero_chance(), 20},
                 {{499, 1000, "0.499"}, 20}};
    const std::uint64_t bankroll = 1'000'000'000;
    for (const auto& c : cases) {
        const series_odds odds = series_odds_of(c.win, c.bets);
        const long double lost = odds.lost, won = 1 - lost, span = static_cast<long double>(odds.span);
        long double eta = 0;
        for (long double last = -1; eta != last;) {
            last = eta;
            eta = won + lost * std::pow(eta, span);
        }
        long double mean = 0, square = 0;
        long double power = 1;  // eta^(M-h)
        for (std::uint64_t h = odds.span - 1; h >= 1; --h) {
            power *= eta;
            const long double chance = lost / won * power;
            mean += static_cast<long double>(h) * chance;
            square += static_cast<long double>(h) * static_cast<long double>(h) * chance;
        }
        const double expected = static_cast<double>(static_cast<long double>(bankroll) + (square - mean) / (2 * mean));
        const auto ladders = ruin_ever(odds, bankroll);
        ASSERT_TRUE(ladders.has_value()) << c.win.spelling << " bets " << c.bets;
        EXPECT_NEAR(ladders->mean_final_drop, expected, 1e-10 * expected) << c.win.spelling << " bets " << c.bets;
    }
}

// Far against the player with many bets a series the heights' law spans more than a long
// double's range, (1/eta)^(M-1) past e^10000: the renewal is then not run, rather than run on
// weights that overflow. Where it is, the drop at ruin lies between the bankroll and a whole
// series' loss beyond it.
TEST(RuinLaw, MeanDropIsWithinASeriesPastTheBankrollOrNotGiven) {
    const struct {
        win_chance win;
        unsigned bets;
    } cases[] = {{{1, 10, "1/10"}, 17}, {{1, 4, "1/4"}, 20}, {{1, 10, "1/10"}, 14}, {{1, 3, "1/3"}, 17}};
    const std::uint64_t bankroll = 1'000'000;
    for (const auto& c : cases) {
        const series_odds odds = series_odds_of(c.win, c.bets);
        const auto ladders = ruin_ever(odds, bankroll);
        if (!ladders) continue;
        const std::string where = c.win.spelling + " bets " + std::to_string(c.bets);
        expect_probability(ladders->ever, 1, where);
        EXPECT_GE(ladders->mean_final_drop, static_cast<double>(bankroll)) << where;
        EXPECT_LT(ladders->mean_final_drop, static_cast<double>(bankroll + odds.span)) << where;
    }
    // 1/10 with 17 and 20 bets: eta is about s, 0.83 and 0.88, so (1/eta)^(M-1) is some
    // e^24000 and e^135000.
    EXPECT_FALSE(ruin_ever(series_odds_of({1, 10, "1/10"}, 17), bankroll).has_value());
    EXPECT_FALSE(ruin_ever(series_odds_of({1, 10, "1/10"}, 20), bankroll).has_value());
}

// A table a hair from fair, 1 - 2P = 2e-10 either way: the edge, the mean gain and the mean
// series to ruin keep their digits, which formed from P as a double they would lose down to
// 1e-7 of their size. With one bet a series the mean to ruin is B / (1 - 2P) exactly.
TEST(RuinLaw, FiguresAHairFromFairKeepTheirDigits) {
    const struct {
        win_chance win;
        unsigned bets;
        std::uint64_t bankroll;
    } cases[] = {{{4'999'999'999, 10'000'000'000, "4999999999/10000000000"}, 1, 1},
                 {{4'999'999'999, 10'000'000'000, "4999999999/10000000000"}, 1, 1000},
                 {{4'999'999'999, 10'000'000'000, "4999999999/10000000000"}, 2, 1000},
                 {{5'000'000'001, 10'000'000'000, "5000000001/10000000000"}, 10, 1000}};
    for (const auto& c : cases) {
        const exact_answer answer = answered(rules_of(c.win, c.bets, c.bankroll));
        const long double denominator = static_cast<long double>(c.win.denominator);
        const long double won = static_cast<long double>(c.win.numerator) / denominator;
        const long double edge = (2 * static_cast<long double>(c.win.numerator) - denominator) / denominator;
        long double stake = 0, reached = 1;
        for (unsigned i = 0; i < c.bets; ++i, reached *= 1 - won) stake += std::ldexp(reached, static_cast<int>(i));
        EXPECT_NEAR(answer.edge_per_unit_staked / static_cast<double>(edge), 1, 1e-12)
            << named(rules_of(c.win, c.bets, c.bankroll));
        EXPECT_NEAR(answer.mean_gain / static_cast<double>(edge * stake), 1, 1e-12)
            << named(rules_of(c.win, c.bets, c.bankroll));
        if (c.bets == 1) {
            ASSERT_TRUE(answer.mean_series_to_ruin.has_value());
            EXPECT_NEAR(
                answer.mean_series_to_ruin->series / static_cast<double>(static_cast<long double>(c.bankroll) / -edge),
                1, 1e-12)
                << c.bankroll;
        }
    }
}

// Ruin is certain when the game is fair, but its mean time infinite; when the game favours
// the player some are never ruined, and a share above theirs is "never" reached.
TEST(RuinLaw, TellsAnInfiniteMeanAndRuinThatIsNotCertain) {
    const exact_answer fair = answered(rules_of(fair_chance(), 10, 1000));
    ASSERT_TRUE(fair.mean_series_to_ruin.has_value());
    EXPECT_EQ(fair.mean_series_to_ruin->what, mean_to_ruin::kind::infinite);
    EXPECT_EQ(fair.quantile_99_series_to_ruin->what, ruin_quantile::kind::at);

    // One bet at 3/5: ruin ever from B units is (2/3)^B; 0.296 from 3 units.
    const table_rules favoured = rules_of({3, 5, "3/5"}, 1, 3);
    const exact_answer answer = answered(favoured);
    EXPECT_EQ(answer.mean_series_to_ruin->what, mean_to_ruin::kind::ruin_not_certain);
    EXPECT_EQ(answer.median_series_to_ruin->what, ruin_quantile::kind::never);
    EXPECT_EQ(answer.quantile_99_series_to_ruin->what, ruin_quantile::kind::never);
    // From 1 unit, 2/3 of them are ruined: half of all players by series 5 (0.4 at once,
    // 0.496 by series 3).
    const table_rules poorer = rules_of({3, 5, "3/5"}, 1, 1);
    const exact_answer poor = answered(poorer);
    const auto plain = testing::plain_recursion(poorer, 5);
    ASSERT_LT(plain.ruined[4], 0.5);
    ASSERT_GE(plain.ruined[5], 0.5);
    EXPECT_EQ(poor.median_series_to_ruin->what, ruin_quantile::kind::at);
    EXPECT_EQ(poor.median_series_to_ruin->series, 5u);
    EXPECT_EQ(poor.quantile_90_series_to_ruin->what, ruin_quantile::kind::never);
}

// At 0.499 with 6 bets and a billion units the sums near the law's bulk, some 8e10 series on,
// pass their budget: each quantile is given as later than the last series known below its
// share (by the bound there or by the chance), and what the median's search knew (by the
// bound, without a sum) is known to the later shares' too, so that their quantiles are no
// earlier than the median's. With 828,767,901 units the mean, B / (M q - 1), is 2^36 series,
// where the median's doubling lands in the law's narrow bulk, and its sum is refused there.
TEST(RuinLaw, AQuantileBeyondTheSumsIsNoEarlierThanOneBeforeIt) {
    const series_odds odds = series_odds_of({499, 1000, "0.499"}, 6);
    for (const std::uint64_t bankroll : {1'000'000'000ull, 828'767'901ull}) {
        const exact_answer answer = answered(rules_of({499, 1000, "0.499"}, 6, bankroll));
        const std::pair<const std::optional<ruin_quantile>*, double> found[] = {
            {&answer.median_series_to_ruin, 0.5},
            {&answer.quantile_90_series_to_ruin, 0.9},
            {&answer.quantile_99_series_to_ruin, 0.99}};
        std::uint64_t before = 0;
        for (const auto& [quantile, share] : found) {
            const std::string where = std::to_string(bankroll) + " units, share " + std::to_string(share);
            ASSERT_TRUE(quantile->has_value()) << where;
            EXPECT_EQ((*quantile)->what, ruin_quantile::kind::beyond) << where;
            EXPECT_GE((*quantile)->series, before) << where;
            before = (*quantile)->series;
            if (std::exp(log_ruin_within_bound(odds, bankroll, before)) >= share) {
                const auto chance = drawdown_ruin_within(odds, bankroll, before);
                ASSERT_TRUE(chance.has_value()) << where << " series " << before;
                EXPECT_LT(*chance, share) << where << " series " << before;
            }
        }
        // The mean, by Wald's identity from the ladder heights, is about 8.29e10 series for a
        // billion units: the median is beyond half of it, which the bound tells.
        EXPECT_GT(answer.median_series_to_ruin->series, 40 * bankroll) << bankroll;
    }
}

// The chance of ruin ever when the game favours the player, against the plain recursion run
// long enough that the rest is below the tolerance.
TEST(RuinEver, AgreesWithThePlainRecursion) {
    const struct {
        win_chance win;
        unsigned bets;
        std::uint64_t bankroll;
    } cases[] = {{{3, 5, "3/5"}, 1, 4}, {{3, 5, "3/5"}, 2, 6}, {{7, 10, "7/10"}, 3, 9}, {{4, 5, "4/5"}, 4, 40}};
    for (const auto& c : cases) {
        const table_rules rules = rules_of(c.win, c.bets, c.bankroll);
        const auto plain = testing::plain_recursion(rules, 3000);
        const double ever = plain.ruined.back();
        // The smallest bankroll for a risk just above that chance is this one, for one just
        // below it the next.
        table_rules without_horizon = rules_of(c.win, c.bets, 1);
        const auto needed = smallest_bankroll(without_horizon, ever * (1 + 1e-9));
        ASSERT_TRUE(std::holds_alternative<std::uint64_t>(needed)) << named(rules);
        EXPECT_EQ(std::get<std::uint64_t>(needed), c.bankroll) << named(rules);
        const auto fewer = smallest_bankroll(without_horizon, ever * (1 - 1e-9));
        EXPECT_EQ(std::get<std::uint64_t>(fewer), c.bankroll + 1) << named(rules);
    }
}

// In the player's favour with a bankroll far past where the renewal settles: ruin ever against
// the plain recursion to well inside 1e-9 of itself (the chances are far below 1e-12, where an
// absolute error would tell nothing), and, with a budget of levels below the bankroll, from
// the settled sequence alone, which falls by gamma a unit of bankroll, gamma < 1 the root of
// (q/s) sum over h = 1 .. M-1 of gamma^-h = 1 (found here by bisection).
TEST(RuinEver, SettlesIntoTheRenewalsDecayFarPastTheTallestHeight) {
    const struct {
        win_chance win;
        unsigned bets;
        std::uint64_t bankroll;
    } cases[] = {{{3, 5, "3/5"}, 2, 200}, {{7, 10, "7/10"}, 3, 150}, {{4, 5, "4/5"}, 4, 900}};
    for (const auto& c : cases) {
        const table_rules rules = rules_of(c.win, c.bets, c.bankroll);
        const double plain = testing::plain_recursion(rules, 3000).ruined.back();
        const series_odds odds = series_odds_of(c.win, c.bets);
        const auto ladders = ruin_ever(odds, c.bankroll);
        ASSERT_TRUE(ladders.has_value()) << named(rules);
        EXPECT_NEAR(ladders->ever / plain, 1, 1e-10) << named(rules);

        const long double ratio = static_cast<long double>(odds.lost) / (1 - static_cast<long double>(odds.lost));
        long double low = 1, high = 1 / ratio + 1;  // the sum of z^h is below 1 at z = low, above at high
        for (int i = 0; i < 200; ++i) {
            const long double z = (low + high) / 2;
            long double sum = 0, power = 1;
            for (std::uint64_t h = 1; h < odds.span; ++h) sum += power *= z;
            (ratio * sum < 1 ? low : high) = z;
        }
        const long double gamma = 1 / low;
        const std::uint64_t further = 1000;
        const auto settled = ruin_ever(odds, c.bankroll + further, static_cast<double>(further));
        ASSERT_TRUE(settled.has_value()) << named(rules);
        const double expected =
            static_cast<double>(static_cast<long double>(plain) * std::pow(gamma, static_cast<long double>(further)));
        EXPECT_NEAR(settled->ever / expected, 1, 1e-10) << named(rules);
    }
}

// Reaching the target before ruin, its chance and the mean series until one or the other,
// and ruin within a horizon before the target, against the plain recursion.
TEST(Target, AgreesWithThePlainRecursion) {
    const struct {
        win_chance win;
        unsigned bets;
        std::uint64_t bankroll, target;
        ruin_rule rule;
    } cases[] = {
        {fair_chance(), 1, 5, 5, ruin_rule::drawdown},
        {single_zero_chance(), 3, 10, 7, ruin_rule::drawdown},
        {double_zero_chance(), 6, 100, 20, ruin_rule::drawdown},
        {{3, 5, "3/5"}, 2, 4, 10, ruin_rule::drawdown},
        {single_zero_chance(), 4, 40, 30, ruin_rule::cover},
        {{1, 3, "1/3"}, 1, 3, 2, ruin_rule::drawdown},
        {fair_chance(), 6, 63, 1, ruin_rule::cover},
    };
    for (const auto& c : cases) {
        table_rules rules = rules_of(c.win, c.bets, c.bankroll, c.rule);
        rules.target = c.target;
        const std::uint64_t horizon = 3000;
        const auto plain = testing::plain_recursion(rules, horizon);
        ASSERT_LT(1 - plain.ruined[horizon] - plain.reached[horizon], 1e-14) << named(rules);
        double mean = 0;
        for (std::uint64_t t = 0; t < horizon; ++t) mean += 1 - plain.ruined[t] - plain.reached[t];
        rules.series = 25;
        const exact_answer answer = answered(rules);
        ASSERT_TRUE(answer.target_first && answer.mean_series_to_end && answer.ruin_within) << named(rules);
        expect_probability(*answer.target_first, plain.reached[horizon], named(rules));
        EXPECT_NEAR(*answer.mean_series_to_end, mean, 1e-9 * mean) << named(rules);
        expect_probability(*answer.ruin_within, plain.ruined[25], named(rules) + " within 25");
        if (c.rule == ruin_rule::drawdown) {
            // With no room for a table of the levels, the chance alone, over a ring.
            const auto by_ring = target_odds(series_odds_of(c.win, c.bets), c.bankroll, c.target, 3e8, 0);
            ASSERT_TRUE(by_ring.has_value());
            expect_probability(by_ring->target_first, plain.reached[horizon], named(rules) + " by a ring");
            EXPECT_FALSE(by_ring->mean_series_to_end.has_value());
        }
    }
}

// One bet a series is the classical gambler's ruin: with r = q/p, reaching +T before -B has
// the chance (r^B - 1)/(r^(B+T) - 1) and takes B/(q-p) - (B+T)/(q-p) times that chance on
// average; at a fair table B/(B+T) and B T. At 1/3 the scale function passes 2^9000.
TEST(Target, IsTheGamblersRuinForOneBet) {
    const struct {
        win_chance win;
        std::uint64_t bankroll, target;
    } cases[] = {{{1, 3, "1/3"}, 9000, 5}, {{1, 3, "1/3"}, 20, 3}, {{2, 3, "2/3"}, 40, 60}, {fair_chance(), 300, 700}};
    for (const auto& c : cases) {
        table_rules rules = rules_of(c.win, 1, c.bankroll);
        rules.target = c.target;
        const exact_answer answer = answered(rules);
        ASSERT_TRUE(answer.target_first && answer.mean_series_to_end) << named(rules);
        const long double p = static_cast<long double>(c.win.numerator) / c.win.denominator, q = 1 - p;
        const long double b = static_cast<long double>(c.bankroll), t = static_cast<long double>(c.target);
        long double chance = b / (b + t), mean = b * t;
        if (c.win.numerator * 2 != c.win.denominator) {
            // (r^B - 1)/(r^(B+T) - 1), kept in range: r^-T (1 - r^-B)/(1 - r^-(B+T)) when r > 1.
            const long double r = q / p;
            chance = r > 1 ? std::pow(r, -t) * (1 - std::pow(r, -b)) / (1 - std::pow(r, -b - t))
                           : (1 - std::pow(r, b)) / (1 - std::pow(r, b + t));
            mean = (b - (b + t) * chance) / (q - p);
        }
        expect_probability(*answer.target_first, static_cast<double>(chance), named(rules));
        EXPECT_NEAR(*answer.mean_series_to_end, static_cast<double>(mean), 1e-9 * static_cast<double>(mean))
            << named(rules);
    }
}

// The smallest bankroll for a risk within a horizon: with it the chance is at most the risk,
// with one unit less it is above.
TEST(SmallestBankroll, IsTheFirstThatKeepsTheRiskAgainstThePlainRecursion) {
    const struct {
        win_chance win;
        unsigned bets;
        ruin_rule rule;
        std::uint64_t horizon;
        double risk;
    } cases[] = {
        {fair_chance(), 6, ruin_rule::drawdown, 1000, 0.1},
        {single_zero_chance(), 1, ruin_rule::drawdown, 500, 0.01},
        {double_zero_chance(), 4, ruin_rule::cover, 800, 0.5},
        {single_zero_chance(), 10, ruin_rule::drawdown, 1000, 0.3},
        {single_zero_chance(), 10, ruin_rule::cover, 1000, 0.3},
    };
    for (const auto& c : cases) {
        table_rules rules = rules_of(c.win, c.bets, 1, c.rule);
        rules.series = c.horizon;
        const auto found = smallest_bankroll(rules, c.risk);
        ASSERT_TRUE(std::holds_alternative<std::uint64_t>(found)) << named(rules);
        const std::uint64_t bankroll = std::get<std::uint64_t>(found);
        ASSERT_GT(bankroll, 1u) << named(rules);
        rules.bankroll = bankroll;
        EXPECT_LE(testing::plain_recursion(rules, c.horizon).ruined[c.horizon], c.risk) << named(rules);
        rules.bankroll = bankroll - 1;
        EXPECT_GT(testing::plain_recursion(rules, c.horizon).ruined[c.horizon], c.risk) << named(rules);
    }
    table_rules fair = rules_of(fair_chance(), 10, 1);
    EXPECT_TRUE(std::holds_alternative<refusal>(smallest_bankroll(fair, 0.5))) << "ruin is certain without a horizon";
    fair.series = 100;
    EXPECT_TRUE(std::holds_alternative<refusal>(smallest_bankroll(fair, 0))) << "a risk of 0";
}

}  // namespace
}  // namespace martingale::odds
