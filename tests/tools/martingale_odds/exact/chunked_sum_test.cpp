#include "martingale_odds/exact/chunked_sum.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <mutex>
#include <set>
#include <thread>

#include "martingale_odds/exact/ruin_within.h"
#include "martingale_odds/exact/series_odds.h"

namespace martingale::odds {
namespace {

// A chunk's sum whose size swings over hundreds of powers of ten from chunk to chunk, so that
// adding the chunks in another order, or at another scale, would change the last bits.
scaled_sum swinging_chunk(std::uint64_t from, std::uint64_t to) {
    scaled_sum piece;
    for (std::uint64_t k = from; k <= to; ++k) piece.add_log(-0.5 * static_cast<double>(k % 1000) + std::sin(k));
    return piece;
}

TEST(SumInChunks, IsTheSameForAnyNumberOfThreads) {
    const scaled_sum one = sum_in_chunks(3, 200'000, 100, 1, swinging_chunk);
    // The chunks one after another, by hand.
    scaled_sum by_hand;
    for (std::uint64_t from = 3; from <= 200'000; from += 100) {
        const scaled_sum piece = swinging_chunk(from, std::min<std::uint64_t>(from + 99, 200'000));
        by_hand.add_log(piece.log());
    }
    EXPECT_NEAR(one.log(), by_hand.log(), 1e-12);
    for (const unsigned threads : {2u, 7u}) {
        std::mutex guard;
        std::set<std::thread::id> seen;
        const scaled_sum many = sum_in_chunks(3, 200'000, 100, threads, [&](std::uint64_t from, std::uint64_t to) {
            {
                const std::lock_guard<std::mutex> lock(guard);
                seen.insert(std::this_thread::get_id());
            }
            return swinging_chunk(from, to);
        });
        EXPECT_EQ(many.scale, one.scale) << threads << " threads";
        EXPECT_EQ(many.sum, one.sum) << threads << " threads";
        EXPECT_LE(seen.size(), threads);
    }
    EXPECT_EQ(sum_in_chunks(5, 4, 100, 3, swinging_chunk).log(), -INFINITY) << "no terms";
}

// The chance of ruin within a horizon, bit for bit the same on 1, 2 and 7 threads, on each
// way of summing: the fair run by its ratio, each term afresh at a fair table with many bets,
// and each term afresh with beta's own sum near a fair table.
TEST(RuinWithin, IsTheSameBitForBitOnAnyNumberOfThreads) {
    const struct {
        win_chance win;
        unsigned bets;
        std::uint64_t bankroll, horizon;
    } cases[] = {
        {fair_chance(), 2, 1000, 100'000'000},
        {fair_chance(), 6, 5000, 100'000'000},
        {fair_chance(), 10, 1000, 1'000'000'000},
        {{49, 100, "0.49"}, 3, 200, 1'000'000},
        {{51, 100, "0.51"}, 3, 200, 1'000'000},
        {{501, 1000, "0.501"}, 2, 1000, 1'000'000'000},
        {{499, 1000, "0.499"}, 2, 1000, 1'000'000'000},
        {{51, 100, "0.51"}, 2, 1'000'000, 1'000'000'000},
        {fair_chance(), 15, 1'000'000, 10'000'000'000},
        {{501, 1000, "0.501"}, 2, 1'000'000, 1'000'000'000},
        {single_zero_chance(), 2, 1'000'000'000, 18'253'332'834},
    };
    for (const auto& c : cases) {
        const series_odds odds = series_odds_of(c.win, c.bets);
        const auto one = drawdown_ruin_within(odds, c.bankroll, c.horizon, 2.5e8, 1);
        ASSERT_TRUE(one.has_value()) << c.win.spelling << " bets " << c.bets;
        for (const unsigned threads : {2u, 7u}) {
            EXPECT_EQ(drawdown_ruin_within(odds, c.bankroll, c.horizon, 2.5e8, threads), one)
                << c.win.spelling << " bets " << c.bets << " on " << threads << " threads";
        }
    }
}

}  // namespace
}  // namespace martingale::odds
