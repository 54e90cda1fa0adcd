// The true tallies of a line, never wrapped: against the line the engine prints there
// (equal modulo 2^32), against lines known from elsewhere, and against the period's
// arithmetic at lines where the series played are whole periods.
#include "tools/martingale_lines/true_tally.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "reporting/vocabulary/progress_line.h"
#include "simulation/kernels/block_kernel_choice.h"
#include "simulation/period/period_engine.h"
#include "simulation/period/place_of_line.h"
#include "tools/martingale_lines/line_forms.h"

namespace martingale_lines {
namespace {

using martingale::progress_line;

// The engine, its first period played once for every test here.
struct replaying_engine {
    std::vector<std::uint16_t> storage = std::vector<std::uint16_t>(martingale::period_loss_capacity);
    martingale::period_engine engine{storage, martingale::fastest_block_kernel().book_blocks};
    bool proven = engine.play_first_period();
    martingale::period_loss_index index{engine.table()};

    progress_line printed(std::uint64_t line) {
        progress_line reported{};
        engine.start_at(martingale::place_of_line(index, line));
        engine.play_to_next_line([&](const progress_line& l) { reported = l; });
        return reported;
    }
};

replaying_engine& shared_engine() {
    static replaying_engine engine;
    return engine;
}

std::int32_t low_32_bits(wide_signed value) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<wide_unsigned>(value)));
}

// The printed line is the true tallies modulo 2^32, at the wraps of each counter and far out;
// and the true ones add up: wins + losses = series number + 1, capital = wins - 1023 losses.
TEST(TrueTally, IsThePrintedLineUnwrapped) {
    replaying_engine& replay = shared_engine();
    ASSERT_TRUE(replay.proven);
    const std::uint64_t lines[] = {1,
                                   2,
                                   214'749,        // the series number's signed wrap
                                   219'889'384,    // the losses' signed wrap
                                   107'479'148,    // about a period's series number
                                   1'074'791'488,  // ten thousand periods on
                                   1'000'000'000'000'000,
                                   UINT64_MAX - 1,
                                   UINT64_MAX};
    for (const std::uint64_t line : lines) {
        SCOPED_TRACE(line);
        const true_tally tally = true_tally_of_line(replay.index, line);
        const progress_line printed = replay.printed(line);
        EXPECT_EQ(tally.line, line);
        EXPECT_EQ(tally.series_number, wide_unsigned{line} * 10'000);
        EXPECT_EQ(low_32_bits(static_cast<wide_signed>(tally.series_number)), printed.series_number);
        EXPECT_EQ(low_32_bits(tally.wins), printed.wins);
        EXPECT_EQ(low_32_bits(tally.losses), printed.losses);
        EXPECT_EQ(low_32_bits(tally.capital), printed.capital);
        EXPECT_EQ(tally.wins + tally.losses, static_cast<wide_signed>(tally.series_number) + 1);
        EXPECT_EQ(tally.capital, tally.wins - 1023 * tally.losses);
    }
}

// Lines known without the table: the block engine's line 250,000,000 and the README's line
// 10^15, both as printed; the last line's series number in full.
TEST(TrueTally, MatchesLinesKnownFromElsewhere) {
    const martingale::period_loss_index& index = shared_engine().index;
    const true_tally far = true_tally_of_line(index, 250'000'000);
    EXPECT_EQ(low_32_bits(far.wins), -2'112'516'466);
    EXPECT_EQ(low_32_bits(far.losses), -1'853'417'101);
    EXPECT_EQ(low_32_bits(far.capital), -147'399'679);
    EXPECT_EQ(decimal(far.losses), "2441550195");  // past 2^31, where the printed count is negative
    const true_tally readme = true_tally_of_line(index, 1'000'000'000'000'000);
    EXPECT_EQ(low_32_bits(readme.wins), -1'684'615'030);
    EXPECT_EQ(low_32_bits(readme.losses), -296'669'321);
    EXPECT_EQ(low_32_bits(readme.capital), 1'160'389'633);
    EXPECT_EQ(decimal(true_tally_of_line(index, UINT64_MAX).series_number), "184467440737095516150000");
}

// Where the series played through a line are k whole periods, the lost series are k times
// the period's 1,049,663 and the capital k times its -63,425, at any k: lines near series 0
// and near the last line.
TEST(TrueTally, OverWholePeriodsIsThePeriodsArithmetic) {
    const martingale::period_loss_index& index = shared_engine().index;
    constexpr std::uint64_t period = 1'074'791'487;
    // k periods end at a line when k x period - 1 is a multiple of 10,000: k = 1487^-1 mod 10,000, and every
    // 10,000th k after it.
    std::uint64_t first_k = 1;
    while (first_k * (period % 10'000) % 10'000 != 1) {
        ++first_k;
    }
    const std::uint64_t last_k = (UINT64_MAX / period * 10'000 - first_k) / 10'000 * 10'000 + first_k;
    for (const std::uint64_t k : {first_k, first_k + 10'000, first_k + 12'345 * 10'000, last_k}) {
        SCOPED_TRACE(k);
        const wide_unsigned played = wide_unsigned{k} * period;
        const auto line = static_cast<std::uint64_t>((played - 1) / 10'000);
        ASSERT_EQ(wide_unsigned{line} * 10'000 + 1, played);
        const true_tally tally = true_tally_of_line(index, line);
        EXPECT_EQ(tally.losses, static_cast<wide_signed>(wide_unsigned{k} * 1'049'663));
        EXPECT_EQ(tally.capital, -static_cast<wide_signed>(wide_unsigned{k} * 63'425));
    }
}

// The forms: a header of the five names, rows of whole numbers with no separator, one JSON
// object a line with the same keys.
TEST(LineForms, WriteTheTalliesWhole) {
    const true_tally last{UINT64_MAX, wide_unsigned{UINT64_MAX} * 10'000, 5, -3, -12};
    EXPECT_EQ(csv_header(), "line,series_number,wins,losses,capital\n");
    EXPECT_EQ(csv_row(last), "18446744073709551615,184467440737095516150000,5,-3,-12\n");
    EXPECT_EQ(json_object(last),
              "{\"line\":18446744073709551615,\"series_number\":184467440737095516150000,\"wins\":5,\"losses\":-3,"
              "\"capital\":-12}\n");
    EXPECT_EQ(line_form_named("csv"), line_form::csv);
    EXPECT_EQ(line_form_named("json"), line_form::json);
    EXPECT_EQ(line_form_named("text"), line_form::text);
    EXPECT_EQ(line_form_named("CSV"), std::nullopt);
    EXPECT_EQ(line_form_named(""), std::nullopt);
}

TEST(LineForms, WideNumbersInDecimal) {
    const auto lowest = static_cast<wide_signed>(wide_unsigned{1} << 127);
    EXPECT_EQ(decimal(lowest), "-170141183460469231731687303715884105728");
    EXPECT_EQ(decimal(wide_signed{0}), "0");
    EXPECT_EQ(decimal(wide_signed{-2287}), "-2287");
    EXPECT_EQ(decimal(~wide_unsigned{0}), "340282366920938463463374607431768211455");
}

}  // namespace
}  // namespace martingale_lines
