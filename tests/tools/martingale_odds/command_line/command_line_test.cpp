#include "martingale_odds/command_line/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace martingale::odds {
namespace {

parsed_command_line parsed_of(const std::vector<std::string>& arguments, bool charts = true) {
    return parse_command_line(arguments, charts);
}

TEST(OddsCommandLine, DefaultsAreTheProgramsGame) {
    const parsed_command_line parsed = parsed_of({});
    ASSERT_EQ(parsed.error, "");
    const odds_request& asked = parsed.asked;
    ASSERT_EQ(asked.wins.size(), 1u);
    EXPECT_EQ(asked.wins[0].numerator, 1u);
    EXPECT_EQ(asked.wins[0].denominator, 2u);
    EXPECT_EQ(asked.bets, std::vector<unsigned>{10});
    EXPECT_TRUE(asked.bankrolls.empty());
    EXPECT_TRUE(asked.horizons.empty());
    EXPECT_EQ(asked.rule, ruin_rule::drawdown);
    EXPECT_EQ(asked.form, output_form::text);
    EXPECT_FALSE(asked.players || asked.target || asked.risk || asked.chart);
}

TEST(OddsCommandLine, WinChancesKeptExactAsWritten) {
    struct chance {
        std::string given;
        std::uint64_t numerator;
        std::uint64_t denominator;
    };
    const std::vector<chance> chances{
        {"fair", 1, 2},
        {"single-zero", 18, 37},
        {"double-zero", 18, 38},
        {"18/37", 18, 37},
        {"2/4", 2, 4},
        {"0.486", 486, 1000},
        {".5", 5, 10},
        {"0.5", 5, 10},
        {"0.000001", 1, 1000000},
        {"99999999999999999/999999999999999999", 99999999999999999u, 999999999999999999u},
    };
    for (const chance& c : chances) {
        SCOPED_TRACE(c.given);
        const parsed_command_line parsed = parsed_of({"--win", c.given});
        ASSERT_EQ(parsed.error, "");
        ASSERT_EQ(parsed.asked.wins.size(), 1u);
        EXPECT_EQ(parsed.asked.wins[0].numerator, c.numerator);
        EXPECT_EQ(parsed.asked.wins[0].denominator, c.denominator);
        EXPECT_EQ(parsed.asked.wins[0].spelling, c.given);
    }
}

TEST(OddsCommandLine, EveryForm) {
    struct form {
        std::vector<std::string> arguments;
        bool (*holds)(const odds_request&);
    };
    const std::vector<form> forms{
        {{"--bets=1,10"},
         [](const odds_request& r) {
             return r.bets == std::vector<unsigned>{1, 10};
         }},
        {{"--bets", "30"}, [](const odds_request& r) { return r.bets == std::vector<unsigned>{30}; }},
        {{"--bankroll", "1000,1023"},
         [](const odds_request& r) {
             return r.bankrolls == std::vector<std::uint64_t>{1000, 1023};
         }},
        {{"--bankroll=1000000000000"},
         [](const odds_request& r) { return r.bankrolls == std::vector<std::uint64_t>{1'000'000'000'000}; }},
        {{"--series", "1000"}, [](const odds_request& r) { return r.horizons == std::vector<std::uint64_t>{1000}; }},
        {{"--win", "fair,18/37,0.486"}, [](const odds_request& r) { return r.wins.size() == 3; }},
        {{"--rule", "cover"}, [](const odds_request& r) { return r.rule == ruin_rule::cover; }},
        {{"--rule=drawdown"}, [](const odds_request& r) { return r.rule == ruin_rule::drawdown; }},
        {{"--target", "500"}, [](const odds_request& r) { return r.target == 500u; }},
        {{"--series", "10", "--risk", "0.01"}, [](const odds_request& r) { return r.risk == 0.01; }},
        {{"--series", "10", "--risk", "1/100"}, [](const odds_request& r) { return r.risk == 0.01; }},
        {{"--series", "10", "--players", "1000", "--seed", "0", "--threads", "3"},
         [](const odds_request& r) { return r.players == 1000u && r.seed == 0u && r.threads == 3u; }},
        {{"--format", "csv"}, [](const odds_request& r) { return r.form == output_form::csv; }},
        {{"--format=json"}, [](const odds_request& r) { return r.form == output_form::json; }},
        {{"--chart", "odds.svg"}, [](const odds_request& r) { return r.chart == "odds.svg"; }},
        {{"--bets", "1", "--"}, [](const odds_request& r) { return r.bets == std::vector<unsigned>{1}; }},
        // 10,000 rule sets, the most.
        {{"--bankroll", "1,2,3,4,5,6,7,8,9,10", "--series", "1,2,3,4,5,6,7,8,9,10", "--bets", "1,2,3,4,5,6,7,8,9,10",
          "--win", "0.1,0.2,0.3,0.4,0.5,0.6,0.7,0.8,0.9,fair"},
         [](const odds_request& r) { return rule_sets(r).size() == 10'000; }},
    };
    for (const form& f : forms) {
        SCOPED_TRACE(testing::PrintToString(f.arguments));
        const parsed_command_line parsed = parsed_of(f.arguments);
        ASSERT_EQ(parsed.error, "");
        EXPECT_TRUE(f.holds(parsed.asked));
    }
}

TEST(OddsCommandLine, HelpAndVersionWinOverAnyFault) {
    for (const std::vector<std::string>& arguments : std::vector<std::vector<std::string>>{
             {"--help"}, {"-h"}, {"--bets", "0", "--help"}, {"--help", "--win", "3/2"}, {"--colour", "-h"}}) {
        SCOPED_TRACE(testing::PrintToString(arguments));
        const parsed_command_line parsed = parsed_of(arguments);
        EXPECT_EQ(parsed.error, "");
        EXPECT_TRUE(parsed.asked.help);
    }
    const parsed_command_line version = parsed_of({"--bets", "0", "--version"});
    EXPECT_EQ(version.error, "");
    EXPECT_TRUE(version.asked.version);
}

TEST(OddsCommandLine, EveryRefusalSaysWhatIsWrong) {
    struct refusal_case {
        std::vector<std::string> arguments;
        std::string error;
    };
    const std::vector<refusal_case> cases{
        // The chance of a bet.
        {{"--win", "0/5"}, "--win is not a chance strictly between 0 and 1: 0/5"},
        {{"--win", "5/5"}, "--win is not a chance strictly between 0 and 1: 5/5"},
        {{"--win", "3/2"}, "--win is not a chance strictly between 0 and 1: 3/2"},
        {{"--win", "1/0"}, "--win has a zero denominator: 1/0"},
        {{"--win", "0"}, "--win is not a chance strictly between 0 and 1: 0"},
        {{"--win", "1"}, "--win is not a chance strictly between 0 and 1: 1"},
        {{"--win", "1.5"}, "--win is not a chance strictly between 0 and 1: 1.5"},
        {{"--win", "-0.5"}, "--win is not a fraction a/b, a decimal or a name (fair, single-zero, double-zero): -0.5"},
        {{"--win", "half"}, "--win is not a fraction a/b, a decimal or a name (fair, single-zero, double-zero): half"},
        {{"--win", "1/2/3"},
         "--win is not a fraction a/b, a decimal or a name (fair, single-zero, double-zero): 1/2/3"},
        {{"--win", "0.1234567890123456789"}, "--win has more than 18 digits: 0.1234567890123456789"},
        {{"--win", "fair,,0.4"}, "--win has an empty item in its list: fair,,0.4"},
        {{"--win", ""}, "--win is empty"},
        {{"--bankroll", ""}, "--bankroll is empty"},
        {{"--win", "1/9999999999999999999"},
         "--win has more than 18 digits in a part of its fraction: 1/9999999999999999999"},
        // The bets: 0, past the limit, not a number.
        {{"--bets", "0"}, "--bets must be at least 1: 0"},
        {{"--bets", "31"}, "--bets is too large: 31 (at most 30)"},
        {{"--bets", "ten"}, "--bets is not a whole number: ten"},
        {{"--bets", "10,0"}, "--bets must be at least 1: 0"},
        // Bankroll, horizon, target and players: 0, negative, not a number, too large.
        {{"--bankroll", "0"}, "--bankroll must be at least 1: 0"},
        {{"--bankroll", "-5"}, "--bankroll is negative: -5"},
        {{"--bankroll", "1e3"}, "--bankroll is not a whole number: 1e3"},
        {{"--bankroll", "1000000000001"}, "--bankroll is too large: 1000000000001 (at most 1000000000000)"},
        {{"--bankroll", "99999999999999999999999"},
         "--bankroll is too large: 99999999999999999999999 (at most 1000000000000)"},
        {{"--series", "0"}, "--series must be at least 1: 0"},
        {{"--series", "-1"}, "--series is negative: -1"},
        {{"--series", "x"}, "--series is not a whole number: x"},
        {{"--series", "1000000000001"}, "--series is too large: 1000000000001 (at most 1000000000000)"},
        {{"--target", "0"}, "--target must be at least 1: 0"},
        {{"--target", "-3"}, "--target is negative: -3"},
        {{"--target", "1000000001"}, "--target is too large: 1000000001 (at most 1000000000)"},
        {{"--players", "0"}, "--players must be at least 1: 0"},
        {{"--players", "-2"}, "--players is negative: -2"},
        {{"--players", "many"}, "--players is not a whole number: many"},
        {{"--players", "1000000001"}, "--players is too large: 1000000001 (at most 1000000000)"},
        {{"--series", "10", "--players", "10", "--threads", "0"}, "--threads must be at least 1: 0"},
        {{"--series", "10", "--players", "10", "--seed", "x"}, "--seed is not a whole number: x"},
        // The risk.
        {{"--series", "10", "--risk", "0"}, "--risk is not a risk strictly between 0 and 1: 0"},
        {{"--series", "10", "--risk", "1"}, "--risk is not a risk strictly between 0 and 1: 1"},
        {{"--series", "10", "--risk", "2/1"}, "--risk is not a risk strictly between 0 and 1: 2/1"},
        {{"--series", "10", "--risk", "low"}, "--risk is not a fraction a/b or a decimal: low"},
        {{"--risk", "0.01"}, "--risk needs --series: the risk is of ruin within that many series"},
        // Choices.
        {{"--rule", "stop"}, "--rule is not a known rule: stop (drawdown or cover)"},
        {{"--format", "xml"}, "--format is not a known format: xml (text, csv or json)"},
        // Options that need others.
        {{"--seed", "3"}, "--seed is for --players"},
        {{"--threads", "3"}, "--threads is for --players"},
        // A sweep past 10,000 rule sets.
        {{"--bankroll", "1,2,3,4,5,6,7,8,9,10", "--series", "1,2,3,4,5,6,7,8,9,10", "--bets", "1,2,3,4,5,6,7,8,9,10",
          "--win", "0.1,0.2,0.3,0.4,0.5,0.6,0.7,0.8,0.9,fair,0.45"},
         "the lists make more than 10000 rule sets: --win, --bets, --bankroll and --series give one for each "
         "combination of their values"},
        // The grammar's own refusals.
        {{"--colour"}, "unknown option: --colour"},
        {{"--bets"}, "--bets needs a value"},
        {{"--bets", "3", "--bets", "4"}, "--bets given twice"},
        {{"17"}, "unexpected argument: 17"},
        {{"--", "--bets"}, "unexpected argument: --bets"},
        {{"--bets", "\x1b[2J"}, "--bets is not a whole number: \"\\x1b[2J\""},
    };
    for (const refusal_case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.arguments));
        EXPECT_EQ(parsed_of(c.arguments).error, c.error);
    }
}

TEST(OddsCommandLine, ChartRefusedWhereChartsAreNotDrawn) {
    EXPECT_EQ(parsed_of({"--bankroll", "10", "--chart", "odds.png"}, true).error, "");
    EXPECT_EQ(parsed_of({"--bankroll", "10", "--chart", "odds.png"}, false).error,
              "--chart is not available on this system: charts are drawn on POSIX systems only");
}

TEST(OddsCommandLine, PlayersThatCannotEndAreRefused) {
    // A fair game with a bankroll alone may go on for ever: the players need a horizon.
    const std::string error = parsed_of({"--bankroll", "100", "--players", "10"}).error;
    EXPECT_TRUE(error.starts_with("--players: ")) << error;
    EXPECT_EQ(parsed_of({"--bankroll", "100", "--series", "100", "--players", "10"}).error, "");
}

TEST(OddsCommandLine, RuleSetsNestInTheOrderOfTheLists) {
    const parsed_command_line parsed =
        parsed_of({"--win", "fair,0.4", "--bets", "1,10", "--bankroll", "5,6", "--series", "7", "--target", "3"});
    ASSERT_EQ(parsed.error, "");
    const std::vector<table_rules> sets = rule_sets(parsed.asked);
    ASSERT_EQ(sets.size(), 8u);
    const auto key = [](const table_rules& r) {
        return r.win.spelling + " " + std::to_string(r.bets) + " " + std::to_string(*r.bankroll) + " " +
               std::to_string(*r.series) + " " + std::to_string(*r.target);
    };
    EXPECT_EQ(key(sets[0]), "fair 1 5 7 3");
    EXPECT_EQ(key(sets[1]), "fair 1 6 7 3");
    EXPECT_EQ(key(sets[2]), "fair 10 5 7 3");
    EXPECT_EQ(key(sets[7]), "0.4 10 6 7 3");
    const std::vector<table_rules> plain = rule_sets(parsed_of({}).asked);
    ASSERT_EQ(plain.size(), 1u);
    EXPECT_FALSE(plain[0].bankroll || plain[0].series);
}

}  // namespace
}  // namespace martingale::odds
