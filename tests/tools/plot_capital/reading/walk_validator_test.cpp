#include "plot_capital/reading/walk_validator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "plot_capital/reading/walk_constants.h"
#include "plot_capital/vocabulary/chart_error.h"
#include "tests/tools/plot_capital/walk_lines.h"

namespace plot_capital {
namespace {

// Feeds `lines` to a validator starting at `first_line`; returns the points it gives.
std::vector<walk_point> accept_all(const std::vector<progress_line>& lines, std::int64_t first_line = 1) {
    walk_validator validator{first_line};
    std::vector<walk_point> points;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        points.push_back(validator.accept(lines[i], line_text(lines[i]), i + 1));
    }
    return points;
}

TEST(WalkValidator, GivesSeriesPlayedLossesAndTheUnwrappedCapital) {
    // The program's first lines.
    const std::vector<progress_line> lines{{10000, 9989, 12, -2287}, {20000, 19978, 23, -3551}};
    EXPECT_EQ(accept_all(lines),
              (std::vector<walk_point>{{1, 10001, 12, 10001 - 1024 * 12}, {2, 20001, 23, 20001 - 1024 * 23}}));
}

TEST(WalkValidator, UnwrapsTheSeriesNumberAcrossItsWrapAt2To31) {
    // Lines 214748 and 214749: series number 2147480000, then -2147477296.
    const std::vector<progress_line> lines{printed_at(214748, 2097264), printed_at(214749, 2097268)};
    ASSERT_EQ(lines[1].series_number, -2147477296);
    const auto points = accept_all(lines, 214748);
    EXPECT_EQ(points[1].series_played, 2147490001);
    EXPECT_EQ(points[1].capital, -112431);  // as the program prints it
}

TEST(WalkValidator, UnwrapsLossesAcrossTheirWrapAt2To32) {
    // Past 2^32 lost series the printed losses start again from 0.
    const std::int64_t k = 439'778'699;
    const std::int64_t losses = (std::int64_t{1} << 32) - 5;
    const auto points = accept_all({printed_at(k, losses), printed_at(k + 1, losses + 11)}, k);
    EXPECT_EQ(points[1].losses, losses + 11);
    EXPECT_EQ(points[1].series_played, 10000 * (k + 1) + 1);
    EXPECT_EQ(points[1].capital, 10000 * (k + 1) + 1 - 1024 * (losses + 11));
}

TEST(WalkValidator, CountsLossesPastTheirWrapWhenTheInputBeginsThere) {
    // At line 5*10^8 (5*10^12 series) about 4.9*10^9 series are lost: more than 2^32.
    const std::int64_t k = 500'000'000;
    const std::int64_t losses = (10000 * k + 1) * 1'049'663 / 1'074'791'487 + 321;
    ASSERT_GT(losses, std::int64_t{1} << 32);
    const auto points = accept_all({printed_at(k, losses), printed_at(k + 1, losses + 9)}, k);
    EXPECT_EQ(points[0].losses, losses);
    EXPECT_EQ(points[1].capital, 10000 * (k + 1) + 1 - 1024 * (losses + 9));
}

TEST(WalkValidator, FirstLineSaysWhereTheInputBegins) {
    EXPECT_EQ(accept_all({printed_at(7, 70), printed_at(8, 81)}, 7)[1], (walk_point{8, 80001, 81, 80001 - 1024 * 81}));
}

// Steps that each fit the series between two lines can still carry the count where this
// generator never has it: every line is held to the bounds of its place, -886 to +391 from
// floor(n * 1049663 / 1074791487) after n series. A walk without a lost series after its
// first line, 12, leaves them at line 93 (908 - 886 > 12 lost by series 930,001); one that
// adds a line's most, 1,287, at once; a sample of every 1000th line adding all but one of its
// stride's most, 11,043 of 11,044, from 886 below the rate, at its third line. A walk at the
// rate keeps within.
TEST(WalkValidator, RefusesAWalkThatStraysFromTheRateAtTheLineItLeavesTheBounds) {
    const auto at_rate = [](std::int64_t k) { return period_rate_losses(10'000 * k + 1); };
    const struct {
        const char* name;
        std::int64_t first_line;
        std::int64_t every;
        std::int64_t first_losses;
        std::int64_t step;  // added on every line; -1: the count at the rate
        std::uint64_t lines;
        std::uint64_t refused_at;  // 0: accepted
    } cases[] = {
        {"no lost series", 1, 1, 12, 0, 100'000, 93},
        {"a line's most on every line", 1, 1, 12, 1'287, 10, 2},
        {"near a stride's most on every line", 1'000'000, 1'000, at_rate(1'000'000) - 886, 11'043, 10, 3},
        {"at the rate", 1'000'000, 1'000, at_rate(1'000'000), -1, 1'000, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        walk_validator validator{c.first_line, c.every};
        std::uint64_t refused_at = 0;
        std::int64_t losses = c.first_losses;
        for (std::uint64_t i = 0; i < c.lines && refused_at == 0; ++i) {
            const std::int64_t k = c.first_line + static_cast<std::int64_t>(i) * c.every;
            if (i > 0) {
                losses = c.step < 0 ? at_rate(k) : losses + c.step;
            }
            const progress_line line = printed_at(k, losses);
            try {
                validator.accept(line, line_text(line), i + 1);
            } catch (const chart_error& error) {
                refused_at = i + 1;
                const std::string message = "line " + std::to_string(i + 1) + ": " + std::to_string(losses) +
                                            " series lost in all after " + std::to_string(10'000 * k + 1) +
                                            " series, where this generator has lost from " +
                                            std::to_string(std::max<std::int64_t>(0, at_rate(k) - 886)) + " to " +
                                            std::to_string(at_rate(k) + 391) + ", so it is not a line of the program";
                EXPECT_EQ(std::string(error.what()).substr(0, message.size()), message);
            }
        }
        EXPECT_EQ(refused_at, c.refused_at);
    }
}

// This generator's lost series stay within -886 and +391 of floor(n * 1049663 / 1074791487)
// after n series: a first line outside is not one of the program's, wherever it claims to be.
// At line 10^14 the count is 227,387 wraps of 2^32 on, where 1/1024 would be 5.8 * 10^11 short.
TEST(WalkValidator, FirstLineLossesWithinThePeriodsBoundsAndNoFurther) {
    const struct {
        std::int64_t first_line;
        std::int64_t expected;  // floor(n * 1049663 / 1074791487), n = 10000 * first_line + 1
    } places[] = {{268'435'457, 2'621'594'704}, {100'000'000'000'000, 976'620'128'365'419}};
    for (const auto& place : places) {
        for (const std::int64_t deviation : {-887, -886, 391, 392}) {
            const std::int64_t losses = place.expected + deviation;
            const std::vector<progress_line> lines{printed_at(place.first_line, losses),
                                                   printed_at(place.first_line + 1, losses + 10)};
            const bool possible = deviation >= -886 && deviation <= 391;
            try {
                const auto points = accept_all(lines, place.first_line);
                EXPECT_TRUE(possible) << place.first_line << " " << deviation << ": accepted";
                EXPECT_EQ(points[0].losses, losses) << place.first_line << " " << deviation;
                EXPECT_EQ(points[1].capital, 10000 * (place.first_line + 1) + 1 - 1024 * (losses + 10));
            } catch (const chart_error& error) {
                EXPECT_FALSE(possible) << place.first_line << " " << deviation << ": " << error.what();
                const std::string message = "line 1: lost series " + std::to_string(lines[0].losses) +
                                            ", but by line " + std::to_string(place.first_line) +
                                            " of the program's output this generator has lost from " +
                                            std::to_string(place.expected - 886) + " to " +
                                            std::to_string(place.expected + 391) + " series (printed as ";
                EXPECT_EQ(std::string(error.what()).substr(0, message.size()), message);
            }
        }
    }
}

// A first line refused there says how many series the generator has lost by then, never
// fewer than none, and what the program prints for them once its counter has wrapped.
TEST(WalkValidator, RefusedFirstLineSaysTheCountsTheProgramShowsThere) {
    const struct {
        std::int64_t first_line;
        std::int64_t losses;
        std::string message;
    } cases[] = {
        {2, 500,
         "line 1: lost series 500, but by line 2 of the program's output this generator has lost from 0 to 410 "
         "series; --first-line says which line of the program's output the input begins with: \"Serie "
         "numero:20000 "},
        {268'435'457, 12,
         "line 1: lost series 12, but by line 268435457 of the program's output this generator has lost from "
         "2621593818 to 2621595095 series (printed as -1673373478 to -1673372201: the counter wraps at 32 "
         "bits); --first-line says which line of the program's output the input begins with: \"Serie numero:"},
    };
    for (const auto& c : cases) {
        try {
            accept_all({printed_at(c.first_line, c.losses)}, c.first_line);
            ADD_FAILURE() << c.first_line << ": accepted";
        } catch (const chart_error& error) {
            EXPECT_EQ(std::string(error.what()).substr(0, c.message.size()), c.message) << c.first_line;
        }
    }
}

// The program's first two lines, read as if they were lines 268435457 and on, whose series
// numbers are the same modulo 2^32.
TEST(WalkValidator, RefusesTheFirstLinesOfTheStreamElsewhere) {
    const std::vector<progress_line> lines{{10000, 9989, 12, -2287}, {20000, 19978, 23, -3551}};
    EXPECT_THROW(accept_all(lines, 268'435'457), chart_error);
    EXPECT_THROW(accept_all(lines, 536'870'913), chart_error);
    EXPECT_EQ(accept_all(lines, 1).size(), 2u);
}

TEST(WalkValidator, NamesTheLineThatIsNotTheProgramsNext) {
    const progress_line line1 = printed_at(1, 12);
    const progress_line line2 = printed_at(2, 23);
    const progress_line line3 = printed_at(3, 31);
    progress_line bad_wins = line2;
    ++bad_wins.wins;
    progress_line bad_capital = line2;
    bad_capital.capital += 1023;
    const progress_line fewer_losses = printed_at(2, 11);
    const progress_line too_many_losses = printed_at(2, 12 + 10001);
    struct case_ {
        const char* name;
        std::vector<progress_line> lines;
        std::int64_t first_line;
        std::string message;
    };
    const case_ cases[] = {
        {"gap", {line1, line3}, 1, "line 2: series number 30000 does not follow 10000 (expected 20000)"},
        {"repeat", {line1, line2, line2}, 1, "line 3: series number 20000 does not follow 20000 (expected 30000)"},
        {"out of order", {line1, line3, line2}, 1, "line 2: series number 30000 does not follow 10000"},
        {"not the first line",
         {line2, line3},
         1,
         "line 1: series number 20000 where line 1 of the program's output has 10000 (did you mean --first-line "
         "2?): \"Serie numero:20000 "},
        {"no line's first",
         {printed_at(2, 5000)},
         1,
         "line 1: series number 20000 where line 1 of the program's output has 10000 (--first-line says which line "
         "the input begins with): \"Serie numero:20000 "},
        {"first line elsewhere", {line1, line2}, 2, "line 1: series number 10000 where line 2 of the program's output"},
        {"wins", {line1, bad_wins}, 1, "line 2: wins + losses is not series number + 1"},
        {"capital", {line1, bad_capital}, 1, "line 2: capital is not wins - 1023 x losses"},
        {"losses fall", {line1, fewer_losses}, 1, "line 2: lost series went from 12 to 11"},
        {"too many losses", {line1, too_many_losses}, 1, "line 2: lost series went from 12 to 10013"},
        {"more losses than series",
         {printed_at(1, 10002)},
         1,
         "line 1: lost series 10002 are more than the 10001 series played, so it is not a line of the program"},
        // Wins and capital made to agree with a negative count at line 1.
        {"losses below 0", {printed_at(1, -877)}, 1, "line 1: lost series -877 is below 0, so it is not a line"},
    };
    for (const case_& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            accept_all(c.lines, c.first_line);
            ADD_FAILURE() << "accepted";
        } catch (const chart_error& error) {
            const std::string message = error.what();
            EXPECT_EQ(message.substr(0, c.message.size()), c.message);
            EXPECT_NE(message.find("\"Serie numero:"), std::string::npos) << "the line is not shown";
        }
    }
}

}  // namespace
}  // namespace plot_capital
