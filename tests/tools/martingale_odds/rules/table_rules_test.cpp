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

TEST(NamedChances, AreTheTablesFractions) {
    EXPECT_EQ(fair_chance().numerator * 2, fair_chance().denominator);
    EXPECT_EQ(single_zero_chance().numerator, 18u);
    EXPECT_EQ(single_zero_chance().denominator, 37u);
    EXPECT_EQ(double_zero_chance().numerator, 18u);
    EXPECT_EQ(double_zero_chance().denominator, 38u);
}

// Each fault alone, named in the message, and the bounds themselves accepted.
TEST(RulesFault, NamesWhatIsWrong) {
    const auto with = [](auto change) {
        table_rules rules;
        change(rules);
        return rules;
    };
    const struct {
        table_rules rules;
        std::optional<std::string> fault_mentions;
    } cases[] = {
        {table_rules{}, std::nullopt},
        {with([](table_rules& r) {
             r.win = {0, 2, "0"};
         }),
         "strictly between 0 and 1"},
        {with([](table_rules& r) {
             r.win = {2, 2, "1"};
         }),
         "strictly between 0 and 1"},
        {with([](table_rules& r) {
             r.win = {3, 2, "1.5"};
         }),
         "strictly between 0 and 1"},
        {with([](table_rules& r) {
             r.win = {1, 0, "1/0"};
         }),
         "zero denominator"},
        {with([](table_rules& r) { r.bets = 0; }), "bets"},
        {with([](table_rules& r) { r.bets = 1; }), std::nullopt},
        {with([](table_rules& r) { r.bets = largest_bets; }), std::nullopt},
        {with([](table_rules& r) { r.bets = largest_bets + 1; }), "bets"},
        {with([](table_rules& r) { r.bankroll = 0; }), "bankroll"},
        {with([](table_rules& r) { r.bankroll = largest_bankroll; }), std::nullopt},
        {with([](table_rules& r) { r.bankroll = largest_bankroll + 1; }), "bankroll"},
        {with([](table_rules& r) { r.series = 0; }), "series"},
        {with([](table_rules& r) { r.series = largest_series; }), std::nullopt},
        {with([](table_rules& r) { r.series = largest_series + 1; }), "series"},
        {with([](table_rules& r) { r.target = 0; }), "target"},
        {with([](table_rules& r) { r.target = largest_target; }), std::nullopt},
        {with([](table_rules& r) { r.target = largest_target + 1; }), "target"},
    };
    for (const auto& c : cases) {
        const auto fault = rules_fault(c.rules);
        EXPECT_EQ(fault.has_value(), c.fault_mentions.has_value()) << fault.value_or("no fault");
        if (fault && c.fault_mentions) {
            EXPECT_NE(fault->find(*c.fault_mentions), std::string::npos) << *fault;
        }
    }
}

}  // namespace
}  // namespace martingale::odds
