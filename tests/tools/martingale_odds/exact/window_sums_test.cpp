#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <deque>
#include <random>
#include <string>

#include "martingale_odds/exact/aged_window_sum.h"
#include "martingale_odds/exact/ring_window_sum.h"

namespace martingale::odds {
namespace {

// The sum over the last `width` values of value * growth^age, the newest of age 1, by Horner's
// rule from the oldest.
long double plain_sum(const std::deque<double>& newest_first, long double growth) {
    long double sum = 0;
    for (auto value = newest_first.rbegin(); value != newest_first.rend(); ++value) sum = growth * (sum + *value);
    return sum;
}

struct window_case {
    std::uint64_t width;
    long double growth;
    std::uint64_t refresh;  // for the ring
};

std::string named(const window_case& c) {
    return "width " + std::to_string(c.width) + " growth " + std::to_string(static_cast<double>(c.growth)) +
           " refresh " + std::to_string(c.refresh);
}

// Widths with the ring's wrap inside and outside a refresh, growths from 1 to where the
// oldest value weighs some 150 times the newest (the most the ring is used for).
const window_case window_cases[] = {
    {1, 1, 1},       {2, 1.25L, 1},        {7, 1, 3},           {7, 1.3L, 7}, {64, 1.01L, 5},
    {1000, 1, 1000}, {1000, 1.0007L, 333}, {1000, 1.005L, 125},
};

// Both windows, pushed the same values one by one, hold the plain sum after every push:
// through the ring's wrap, its refreshes and the aged window's rebuilds.
TEST(WindowSums, HoldTheSumOfTheLastValuesByAge) {
    for (const window_case& c : window_cases) {
        aged_window_sum aged(c.width, c.growth);
        ring_window_sum ring(c.width, c.growth, c.refresh);
        std::deque<double> kept;
        std::mt19937_64 draws(c.width);
        std::uniform_real_distribution<double> value(0.5, 1);
        for (std::uint64_t push = 0; push < 3 * c.width + 20; ++push) {
            const double v = value(draws);
            aged.push(v);
            ring.push(v);
            kept.push_front(v);
            if (kept.size() > c.width) kept.pop_back();
            const long double expected = plain_sum(kept, c.growth);
            ASSERT_NEAR(static_cast<double>(aged.sum() / expected), 1, 1e-15) << named(c) << " push " << push;
            ASSERT_NEAR(static_cast<double>(ring.sum() / expected), 1, 1e-13) << named(c) << " push " << push;
        }
    }
}

// A renewal u(x) = factor * (the window's sum) from u(0) = 1, handed out value by value until
// the taker has had enough, as the plain recursion makes it.
TEST(WindowSums, PushScaledSumsIsTheRenewalOfTheWindow) {
    for (const window_case& c : window_cases) {
        const long double factor = 1 / (plain_sum(std::deque<double>(c.width, 1.0), c.growth));
        std::deque<double> plain{1};
        const std::uint64_t levels = 3 * c.width + 20;
        std::vector<long double> expected;
        for (std::uint64_t x = 1; x <= levels; ++x) {
            const long double u = factor * plain_sum(plain, c.growth);
            expected.push_back(u);
            plain.push_front(static_cast<double>(u));
            if (plain.size() > c.width) plain.pop_back();
        }
        const auto check = [&](auto& window, double within, const char* which) {
            window.push(1);
            std::uint64_t taken = 0;
            window.push_scaled_sums(factor, [&](long double u) {
                EXPECT_NEAR(static_cast<double>(u / expected[taken]), 1, within)
                    << which << ' ' << named(c) << " level " << taken + 1;
                return ++taken < levels;
            });
            EXPECT_EQ(taken, levels) << which << ' ' << named(c);
        };
        aged_window_sum aged(c.width, c.growth);
        check(aged, 1e-15, "aged");
        ring_window_sum ring(c.width, c.growth, c.refresh);
        check(ring, 1e-13, "ring");
    }
}

}  // namespace
}  // namespace martingale::odds
