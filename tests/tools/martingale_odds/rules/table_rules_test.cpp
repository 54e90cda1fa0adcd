#include "martingale_odds/rules/table_rules.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

namespace martingale::odds {
namespace {

TEST(WinChanceFrom, KeepsAProbabilityStrictlyBetweenZeroAndOne) {
    const struct {
        std::uint64_t numerator, denominator;
        bool kept;
    } cases[] = {{1, 2, true},  {486, 1000, true}, {999, 1000, true}, {0, 5, false},
                 {5, 5, false}, {6, 5, false},     {1, 0, false},     {0, 0, false}};
    for (const auto& c : cases) {
        const auto chance = win_chance_from(c.numerator, c.denominator, "x");
        EXPECT_EQ(chance.has_value(), c.kept) << c.numerator << "/" << c.denominator;
        if (chance) {
            EXPECT_EQ(chance->numerator, c.numerator);
            EXPECT_EQ(chance->denominator, c.denominator);
            EXPECT_EQ(chance->spelling, "x");
        }
    }
}

}  // namespace
}  // namespace martingale::odds
