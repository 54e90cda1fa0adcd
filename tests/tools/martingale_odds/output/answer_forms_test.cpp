// The answers' three forms for a fixed set of answers: the text exactly, the JSON read back
// by a strict reader, and the CSV's header and columns.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "martingale_odds/output/number_text.h"
#include "martingale_odds/output/table_forms.h"
#include "martingale_odds/output/text_form.h"
#include "tests/tools/martingale_odds/output/json_checker.h"

namespace martingale::odds {
namespace {

// The program's game with a bankroll and a horizon, every answer given, and players; then a
// single-zero table with nothing but the series' figures; then a cover player whose mean
// time to ruin is finite but whose quantile search stopped.
answer_rows fixed_answers() {
    answer_rows answers;
    answers.risk = 0.01;

    answer_row game;
    game.rules = {fair_chance(), 10, 1000, 1000, std::nullopt, ruin_rule::drawdown};
    game.exact.series_lost = 0.0009765625;
    game.exact.mean_gain = 0;
    game.exact.ruin_within = 3.2e-250;
    game.exact.median_series_to_ruin = ruin_quantile{ruin_quantile::kind::at, 710};
    game.exact.mean_series_to_ruin = mean_to_ruin{mean_to_ruin::kind::infinite, 0};
    game.smallest_bankroll = 4095;
    game.this_path = this_path_ruin{645, 57.25};
    game.players = 10000;
    game.estimates = {{"ruin_within", 0.0003, 0.0001, 0.0005}, {"median_series_to_ruin", 700, 690, 720}};
    answers.rows.push_back(game);

    answer_row table;
    table.rules = {single_zero_chance(), 1, std::nullopt, std::nullopt, std::nullopt, ruin_rule::drawdown};
    table.exact.series_lost = 19.0 / 37;
    table.exact.mean_gain = -1.0 / 37;
    answers.rows.push_back(table);

    answer_row cover;
    cover.rules = {win_chance{486, 1000, "0.486"}, 10, 2000, std::nullopt, 50, ruin_rule::cover};
    cover.exact.series_lost = 0.0013;
    cover.exact.mean_gain = -0.33;
    cover.exact.median_series_to_ruin = ruin_quantile{ruin_quantile::kind::beyond, 524288};
    cover.exact.mean_series_to_ruin = mean_to_ruin{mean_to_ruin::kind::finite, 1234.5};
    cover.exact.target_first = 0.98;
    cover.exact.mean_series_to_end = 51.5;
    cover.this_path = this_path_ruin{10830533868, std::nullopt};
    answers.rows.push_back(cover);
    return answers;
}

TEST(OddsForms, TextIsLabelledLinesWithTheExactFigures) {
    const std::string expected =
        "win                         fair: 1/2 a bet\n"
        "bets                        10 at most a series, staking 1 to 512 units; a lost series costs 1023\n"
        "bankroll                    1000 units, ruined once the capital is -1000 or lower (drawdown)\n"
        "series                      1000\n"
        "series lost                 0.0009765625 (1 in 1024)\n"
        "mean gain                   0 units a series\n"
        "ruined within 1000 series   3.2e-250 (1 in 3.125e+249)\n"
        "  10000 players             0.0003 (95% interval 0.0001 to 0.0005): the exact answer lies outside it\n"
        "median series of ruin       710\n"
        "  10000 players             700 (95% interval 690 to 720): the exact answer lies within it\n"
        "mean series of ruin         infinite: ruin is certain, but its mean time is not finite\n"
        "smallest bankroll           4095 units: ruined within 1000 series at most 0.01\n"
        "this generator's path       ruined at series 645, sooner than 57.25% of players\n"
        "\n"
        "win                         single-zero: 18/37 a bet\n"
        "bets                        1 at most a series, staking 1 to 1 units; a lost series costs 1\n"
        "series lost                 0.5135135135 (1 in 1.947)\n"
        "mean gain                   -0.02702702703 units a series\n"
        "\n"
        "win                         0.486: 486/1000 a bet\n"
        "bets                        10 at most a series, staking 1 to 512 units; a lost series costs 1023\n"
        "bankroll                    2000 units, ruined once what is left cannot stake a whole series of 1023 (cover)\n"
        "target                      +50 units\n"
        "series lost                 0.0013 (1 in 769)\n"
        "mean gain                   -0.33 units a series\n"
        "median series of ruin       beyond series 524288\n"
        "mean series of ruin         1234.5\n"
        "target first                0.98 (1 in 1.02)\n"
        "mean series to end          51.5 series\n"
        "this generator's path       ruined at series 10830533868, too far out to place among all players exactly\n";
    EXPECT_EQ(text_form(fixed_answers()), expected);
}

TEST(OddsForms, JsonIsOneObjectPerRuleSetWithTheKeysThatApply) {
    const std::string json = json_form(fixed_answers());
    const auto objects = json_checker::objects_of(json);
    ASSERT_TRUE(objects) << json;
    ASSERT_EQ(objects->size(), 3u);
    const json_checker::object& game = (*objects)[0];
    const json_checker::object expected_game{
        {"win", "\"fair\""},
        {"bets", "10"},
        {"bankroll", "1000"},
        {"rule", "\"drawdown\""},
        {"series", "1000"},
        {"series_lost", "0.0009765625"},
        {"mean_gain", "0"},
        {"ruin_within", "3.2e-250"},
        {"median_series_to_ruin", "710"},
        {"mean_series_to_ruin", "null"},
        {"mean_series_to_ruin_infinite", "true"},
        {"risk", "0.01"},
        {"smallest_bankroll", "4095"},
        {"this_path_ruin_series", "645"},
        {"this_path_percentile", "57.25"},
        {"players", "10000"},
        {"ruin_within_estimate", "0.0003"},
        {"ruin_within_low", "0.0001"},
        {"ruin_within_high", "0.0005"},
        {"median_series_to_ruin_estimate", "700"},
        {"median_series_to_ruin_low", "690"},
        {"median_series_to_ruin_high", "720"},
    };
    EXPECT_EQ(game, expected_game);
    const json_checker::object expected_table{
        {"win", "\"single-zero\""}, {"bets", "1"}, {"series_lost", "0.5135135135"}, {"mean_gain", "-0.02702702703"}};
    EXPECT_EQ((*objects)[1], expected_table);
    const json_checker::object& cover = (*objects)[2];
    EXPECT_EQ(cover.at("rule"), "\"cover\"");
    EXPECT_EQ(cover.at("target"), "50");
    EXPECT_EQ(cover.at("median_series_to_ruin"), "null");
    EXPECT_EQ(cover.at("median_series_to_ruin_beyond"), "524288");
    EXPECT_EQ(cover.at("mean_series_to_ruin"), "1234.5");
    EXPECT_EQ(cover.at("target_first"), "0.98");
    EXPECT_EQ(cover.at("mean_series_to_end"), "51.5");
    EXPECT_FALSE(cover.contains("series"));
    EXPECT_EQ(cover.at("this_path_ruin_series"), "10830533868");
    EXPECT_FALSE(cover.contains("this_path_percentile"));
}

TEST(OddsForms, JsonCheckerRefusesWhatIsNotJson) {
    for (const std::string bad :
         {"", "[", "[{]", "[{\"a\": 01}]", "[{\"a\": 1.}]", "[{\"a\": inf}]", "[{\"a\": nan}]", "[{\"a\": -}]",
          "[{\"a\" 1}]", "[{\"a\": 1,}]", "[{\"a\": 1}] x", "[{\"a\": 1, \"a\": 2}]", "[{\"a\": \"\x01\"}]"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(json_checker::objects_of(bad));
    }
    EXPECT_TRUE(json_checker::objects_of("[]"));
    EXPECT_TRUE(json_checker::objects_of("[{\"a\": -1.5e-3, \"b\": null}, {}]"));
}

std::vector<std::string> split(const std::string& line) {
    std::vector<std::string> fields;
    std::string field;
    std::istringstream in{line};
    while (std::getline(in, field, ',')) {
        fields.push_back(field);
    }
    if (!line.empty() && line.back() == ',') {
        fields.emplace_back();
    }
    return fields;
}

TEST(OddsForms, CsvHasTheSameColumnsAsTheJson) {
    std::istringstream csv{csv_form(fixed_answers())};
    std::vector<std::string> lines;
    for (std::string line; std::getline(csv, line);) {
        lines.push_back(line);
    }
    ASSERT_EQ(lines.size(), 4u);
    const std::vector<std::string> header = split(lines[0]);
    const std::vector<std::string> expected_header{"win",
                                                   "bets",
                                                   "bankroll",
                                                   "rule",
                                                   "series",
                                                   "target",
                                                   "series_lost",
                                                   "mean_gain",
                                                   "ruin_within",
                                                   "median_series_to_ruin",
                                                   "quantile_90_series_to_ruin",
                                                   "quantile_99_series_to_ruin",
                                                   "mean_series_to_ruin",
                                                   "target_first",
                                                   "mean_series_to_end",
                                                   "risk",
                                                   "smallest_bankroll",
                                                   "this_path_ruin_series",
                                                   "this_path_percentile",
                                                   "players",
                                                   "ruin_within_estimate",
                                                   "ruin_within_low",
                                                   "ruin_within_high",
                                                   "median_series_to_ruin_estimate",
                                                   "median_series_to_ruin_low",
                                                   "median_series_to_ruin_high"};
    EXPECT_EQ(header, expected_header);
    for (std::size_t i = 1; i < lines.size(); ++i) {
        SCOPED_TRACE(lines[i]);
        EXPECT_EQ(split(lines[i]).size(), header.size());
    }
    const std::vector<std::string> game = split(lines[1]);
    EXPECT_EQ(game[0], "fair");
    EXPECT_EQ(game[2], "1000");
    EXPECT_EQ(game[8], "3.2e-250");
    EXPECT_EQ(game[12], "infinite");
    EXPECT_EQ(game[17], "645");
    EXPECT_EQ(game[20], "0.0003");
    const std::vector<std::string> table = split(lines[2]);
    EXPECT_EQ(table[2], "");   // no bankroll
    EXPECT_EQ(table[20], "");  // no players
    const std::vector<std::string> cover = split(lines[3]);
    EXPECT_EQ(cover[9], ">524288");
    EXPECT_EQ(cover[13], "0.98");
}

TEST(OddsForms, NumbersHaveTenSignificantDigitsAndTinyOnesStay) {
    struct figure {
        double value;
        std::string text;
        std::string one_in;
    };
    const std::vector<figure> figures{
        {0.0009765625, "0.0009765625", "1 in 1024"},
        {1.0 / 3, "0.3333333333", "1 in 3"},
        {0.3, "0.3", "1 in 3.333"},
        {3.2e-250, "3.2e-250", "1 in 3.125e+249"},
        {5e-324, "4.940656458e-324", "1 in 2.024e+323"},
        {1, "1", "1 in 1"},
        {1e-16, "1e-16", "1 in 1e+16"},
        {1e-14, "1e-14", "1 in 100000000000000"},
        {0.123456789012345, "0.123456789", "1 in 8.1"},
    };
    for (const figure& f : figures) {
        SCOPED_TRACE(f.text);
        EXPECT_EQ(number_text(f.value), f.text);
        EXPECT_EQ(one_in_text(f.value), f.one_in);
    }
    EXPECT_EQ(number_text(-0.0), "0");
}

TEST(OddsForms, AChanceBeyondADoublesRangeIsWrittenFromItsLogarithmNeverAsZero) {
    struct case_of_chance {
        chance given;
        std::string text;
        std::string one_in;
    };
    const std::vector<case_of_chance> cases{
        // 2^-1000000000: all of a flat bettor's 10^9 series lost; 6 digits are true there.
        {{0, -301029995.6639812, false}, "2.1678e-301029996", "1 in 4.613e+301029995"},
        // Digits as a double's logarithm holds them: 10 at -400.
        {{0, -400.25, false}, "5.623413252e-401", "1 in 1.778e+400"},
        // A mantissa that rounds up to 10 moves the exponent on.
        {{0, -1000.0000000000001, false}, "1e-1000", "1 in 1e+1000"},
        {{0, std::nullopt, true}, "< 1e-308", ""},
        {{0.25, std::nullopt, true}, "0.25", "1 in 4"},
        {{0.0009765625, std::nullopt, false}, "0.0009765625", "1 in 1024"},
        {{0, std::nullopt, false}, "0", ""},
    };
    for (const case_of_chance& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(chance_text(c.given), c.text);
        EXPECT_EQ(one_in_text(c.given), c.one_in);
    }
}

TEST(OddsForms, ATinyChanceStaysANumberInEveryForm) {
    answer_rows answers;
    answer_row flat;
    flat.rules = {fair_chance(), 1, 1000000000, 1000000000, std::nullopt, ruin_rule::drawdown};
    flat.exact.series_lost = 0.5;
    flat.exact.ruin_within = 0;
    flat.exact.ruin_within_log10 = -301029995.6639812;
    answers.rows.push_back(flat);
    EXPECT_NE(text_form(answers).find("2.1678e-301029996 (1 in 4.613e+301029995)"), std::string::npos)
        << text_form(answers);
    const std::string json = json_form(answers);
    EXPECT_NE(json.find("\"ruin_within\": 2.1678e-301029996"), std::string::npos) << json;
    EXPECT_TRUE(json_checker::objects_of(json)) << json;
    EXPECT_NE(csv_form(answers).find(",2.1678e-301029996,"), std::string::npos) << csv_form(answers);

    answers.rows[0].exact.ruin_within_log10.reset();
    answers.rows[0].exact.ruin_within_below_double = true;
    EXPECT_NE(text_form(answers).find("< 1e-308\n"), std::string::npos) << text_form(answers);
    EXPECT_NE(json_form(answers).find("\"ruin_within\": \"< 1e-308\""), std::string::npos);
}

}  // namespace
}  // namespace martingale::odds
