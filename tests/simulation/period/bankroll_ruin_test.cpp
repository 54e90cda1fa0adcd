// Where a bankroll runs out: against the definition, series by series, for every bankroll
// the first 10^8 series reach, and far out against what the period's arithmetic implies.
#include "simulation/period/bankroll_ruin.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "simulation/period/lost_series_positions.h"
#include "simulation/random_source.h"
#include "simulation/series_simulation.h"
#include "tests/simulation/period/proven_period.h"

namespace martingale {
namespace {

const bankroll_ruin_finder& finder() {
    static const bankroll_ruin_finder shared{proven_period::shared().index.table()};
    return shared;
}

std::uint64_t line_showing(std::uint64_t series_number) {
    return std::max<std::uint64_t>(1, (series_number + report_interval - 1) / report_interval);
}

// The definition: series played one by one from the seed, the true capital after each,
// and every new low it reaches, each the ruin of the bankrolls from the low before it
// (exclusive) to its own depth.
TEST(BankrollRuin, EveryBankrollTheFirstHundredMillionSeriesReachAsPlayedOneByOne) {
    constexpr std::uint64_t series = 100'000'000;
    random_source source;
    source.seed(initial_seed);
    std::vector<bankroll_ruin> lows;
    std::int64_t capital = 0;
    for (std::uint64_t number = 0; number < series; ++number) {
        capital += play_series(source) ? 1 : -std::int64_t{lost_series_units};
        if (capital < (lows.empty() ? 0 : lows.back().capital)) {
            lows.push_back({number, capital, line_showing(number)});
        }
    }
    ASSERT_GT(lows.size(), 100u);
    auto low = lows.begin();
    for (std::uint64_t bankroll = 1; bankroll <= static_cast<std::uint64_t>(-lows.back().capital); ++bankroll) {
        while (low->capital > -static_cast<std::int64_t>(bankroll)) {
            ++low;
        }
        const std::optional<bankroll_ruin> ruin = finder().ruin_of(bankroll);
        ASSERT_TRUE(ruin) << "bankroll " << bankroll;
        ASSERT_EQ(*ruin, *low) << "bankroll " << bankroll;
    }
}

// Far out every bankroll's ruin is found by the period's drift: answers never come earlier
// for a larger bankroll, each is the first series that reaches the bankroll and a lost
// series overshoots it by less than one loss, and one period's drift more comes at most one
// period later (exactly one once both lie past the first period).
TEST(BankrollRuin, FarOutAnswersFollowThePeriodsDrift) {
    const std::int64_t drift = finder().drift();
    ASSERT_EQ(drift, capital_per_period);
    const std::uint64_t deepest_with_one_more_period = largest_bankroll - static_cast<std::uint64_t>(-drift);
    std::vector<std::uint64_t> bankrolls{1, 2, 1023, 1024, deepest_with_one_more_period, largest_bankroll};
    std::mt19937_64 random{63'425};
    for (const std::uint64_t largest :
         {std::uint64_t{10'000'000}, std::uint64_t{1} << 40, deepest_with_one_more_period}) {
        for (int i = 0; i < 1000; ++i) {
            bankrolls.push_back(std::uniform_int_distribution<std::uint64_t>{1, largest}(random));
        }
    }
    std::sort(bankrolls.begin(), bankrolls.end());
    std::optional<bankroll_ruin> before;
    for (const std::uint64_t bankroll : bankrolls) {
        SCOPED_TRACE(testing::Message() << "bankroll " << bankroll);
        const std::optional<bankroll_ruin> ruin = finder().ruin_of(bankroll);
        ASSERT_TRUE(ruin);
        const auto level = -static_cast<std::int64_t>(bankroll);
        ASSERT_LE(ruin->capital, level);
        ASSERT_GT(ruin->capital, level - std::int64_t{lost_series_units});
        ASSERT_EQ(ruin->line, std::max<wide_series_number>(1, (ruin->series_number + 9'999) / 10'000));
        if (before) {
            ASSERT_GE(ruin->series_number, before->series_number);
        }
        before = ruin;
        if (bankroll <= deepest_with_one_more_period) {
            const std::optional<bankroll_ruin> deeper = finder().ruin_of(bankroll - static_cast<std::uint64_t>(drift));
            ASSERT_TRUE(deeper);
            ASSERT_LE(deeper->series_number, ruin->series_number + series_per_period);
            if (ruin->series_number >= series_per_period) {
                EXPECT_EQ(deeper->series_number, ruin->series_number + series_per_period);
                EXPECT_EQ(deeper->capital, ruin->capital + drift);
            }
        }
    }
}

// A bankroll that the lowest capital of period k reaches exactly is ruined there, at that
// low, and not a period later: the first period's lowest capital, from its table, plus k
// periods' drift.
TEST(BankrollRuin, ABankrollThatAPeriodsLowReachesExactlyRunsOutAtThatLow) {
    std::int64_t lowest = 0;
    std::uint32_t lowest_position = 0;
    for_each_lost_series(proven_period::shared().index.table(), [&](std::uint32_t index, std::uint32_t position) {
        const std::int64_t capital = std::int64_t{position} + 1 - std::int64_t{lost_series_units + 1} * (index + 1);
        if (capital < lowest) {
            lowest = capital;
            lowest_position = position;
        }
    });
    const std::uint64_t drift = static_cast<std::uint64_t>(-std::int64_t{capital_per_period});
    const std::uint64_t deepest = (largest_bankroll - static_cast<std::uint64_t>(-lowest)) / drift;
    for (const std::uint64_t periods : {std::uint64_t{0}, std::uint64_t{1}, std::uint64_t{12'345}, deepest}) {
        SCOPED_TRACE(testing::Message() << periods << " periods on");
        const std::uint64_t bankroll = static_cast<std::uint64_t>(-lowest) + periods * drift;
        const wide_series_number series = wide_series_number{periods} * series_per_period + lowest_position;
        EXPECT_EQ(finder().ruin_of(bankroll),
                  (bankroll_ruin{series, -static_cast<std::int64_t>(bankroll),
                                 static_cast<std::uint64_t>((series + report_interval - 1) / report_interval)}));
    }
}

}  // namespace
}  // namespace martingale
