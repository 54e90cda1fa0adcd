// The engine started at any line: its lines against the engine played from series 0, the
// known far lines, the period's identity far out, and the coarse index against the table.
#include "simulation/period/place_of_line.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "simulation/kernels/block_kernel_choice.h"
#include "simulation/period/lost_series_positions.h"
#include "tests/simulation/period/proven_period.h"
#include "tests/support/recorded_reports.h"
#include "tests/support/stream_windows.h"

namespace martingale {
namespace {

// The first near_lines lines as the program makes them, from series 0.
const std::vector<progress_line>& lines_from_the_start() {
    static const std::vector<progress_line> lines = [] {
        std::vector<std::uint16_t> storage(period_loss_capacity);
        period_engine engine{storage, fastest_block_kernel().book_blocks};
        recorded_reports sink;
        sink.reports.reserve(near_lines);
        for (std::uint64_t line = 0; line < near_lines; ++line) {
            engine.play_to_next_line(sink);
        }
        return std::move(sink.reports);
    }();
    return lines;
}

// Lines first, first + every, ..., count of them, each from its own start when every > 1.
std::vector<progress_line> started_lines(std::uint64_t first, std::uint64_t count, std::uint64_t every = 1) {
    proven_period& period = proven_period::shared();
    recorded_reports sink;
    period.engine.start_at(place_of_line(period.index, first));
    for (std::uint64_t i = 0; i < count; ++i) {
        if (every != 1) {
            period.engine.start_at(place_of_line(period.index, first + i * every));
        }
        period.engine.play_to_next_line(sink);
    }
    return std::move(sink.reports);
}

std::vector<progress_line> near_window(std::uint64_t first, std::uint64_t count, std::uint64_t every = 1) {
    std::vector<progress_line> lines;
    for (std::uint64_t line = first; lines.size() < count; line += every) {
        lines.push_back(lines_from_the_start().at(line - 1));
    }
    return lines;
}

TEST(PlaceOfLine, WindowsAndStridesWithinTheFirstLinesAsFromSeriesZero) {
    for (const stream_window& w : near_windows(200, 40, 23)) {
        SCOPED_TRACE(testing::Message() << w.what << ": first " << w.first << ", count " << w.count << ", every "
                                        << w.every);
        ASSERT_EQ(started_lines(w.first, w.count, w.every), near_window(w.first, w.count, w.every));
    }
}

TEST(PlaceOfLine, FarOutLinesAsTheBlockEngineFoundThem) {
    // The known lines the period engine's test checks, from the block engine alone.
    EXPECT_EQ(started_lines(220'000'000, 2),
              (std::vector<progress_line>{{976'744'448, -1'171'819'018, -2'146'403'829, -128'990'207},
                                          {976'754'448, -1'171'809'026, -2'146'403'821, -128'988'399}}));
    EXPECT_EQ(started_lines(250'000'000, 1),
              (std::vector<progress_line>{{329'033'728, -2'112'516'466, -1'853'417'101, -147'399'679}}));
}

// Every 1,074,791,487 lines are 10,000 periods of series: the line that far on is the line
// with 10,000 periods' figures added, modulo 2^32, however far out.
TEST(PlaceOfLine, TenThousandPeriodsOnAddTheirFiguresAnywhere) {
    constexpr std::uint64_t lines_apart = series_per_period;
    constexpr std::uint64_t last_first = UINT64_MAX - lines_apart;
    const auto added = [](std::int32_t value, std::uint64_t per_period) {
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(value) +
                                         static_cast<std::uint32_t>(10'000 * per_period));
    };
    std::vector<std::uint64_t> firsts{1, 2, lines_apart, last_first, last_first - 1, std::uint64_t{1} << 63};
    std::mt19937_64 random{1'074'791'487};
    for (int i = 0; i < 2000; ++i) {
        firsts.push_back(std::uniform_int_distribution<std::uint64_t>{1, last_first}(random));
    }
    proven_period& period = proven_period::shared();
    for (const std::uint64_t first : firsts) {
        SCOPED_TRACE(testing::Message() << "line " << first);
        const progress_line line = period.line_at(first);
        const progress_line later = period.line_at(first + lines_apart);
        const auto capital = static_cast<std::uint64_t>(static_cast<std::uint32_t>(capital_per_period));
        ASSERT_EQ(later, (progress_line{added(line.series_number, series_per_period), added(line.wins, wins_per_period),
                                        added(line.losses, losses_per_period), added(line.capital, capital)}));
    }
}

TEST(PlaceOfLine, LastLineCountsTheSeriesPast2To64) {
    // Line 2^64 - 1 reports series (2^64 - 1) x 10,000, which modulo 2^32 is -10,000.
    const progress_line last = proven_period::shared().line_at(UINT64_MAX);
    EXPECT_EQ(last.series_number, -10'000);
    EXPECT_EQ(static_cast<std::uint32_t>(last.wins + last.losses), static_cast<std::uint32_t>(-10'000 + 1));
}

// Lines are started from the table only once the first period has proven it whole.
TEST(PlaceOfLine, TheFirstPeriodSaysWhetherTheTableCanStartLines) {
    for (const std::size_t capacity : {std::size_t{losses_per_period} - 1, std::size_t{losses_per_period}}) {
        SCOPED_TRACE(testing::Message() << "room for " << capacity << " lost series");
        std::vector<std::uint16_t> storage(capacity);
        period_engine engine{storage, fastest_block_kernel().book_blocks};
        EXPECT_EQ(engine.play_first_period(), capacity == losses_per_period);
    }
}

// Each place of the period from the index: the lost series before it, and the cursor
// there counting the next window as the table says.
TEST(PeriodLossIndex, PlacesAnywhereInThePeriodCountTheLostSeriesBeforeThem) {
    const proven_period& period = proven_period::shared();
    const lost_series_table& table = period.index.table();
    std::vector<std::uint32_t> positions;
    for_each_lost_series(table, [&](std::uint32_t, std::uint32_t position) { positions.push_back(position); });
    ASSERT_EQ(positions.size(), losses_per_period);
    const auto before = [&](std::uint64_t offset) {
        return static_cast<std::uint32_t>(std::lower_bound(positions.begin(), positions.end(), offset) -
                                          positions.begin());
    };
    std::vector<std::uint32_t> offsets{0, 1, series_per_period - 1, series_per_period - report_interval};
    // Each entry of the index, from both sides of its start: any one entry may be wrong.
    for (std::uint32_t stride = loss_index_stride; stride < series_per_period; stride += loss_index_stride) {
        offsets.insert(offsets.end(), {stride - 1, stride, stride + 1});
    }
    for (const std::uint32_t position : {positions.front(), positions[500'000], positions.back()}) {
        offsets.insert(offsets.end(), {position, position + 1});
    }
    std::mt19937 random{16};
    for (int i = 0; i < 20'000; ++i) {
        offsets.push_back(std::uniform_int_distribution<std::uint32_t>{0, series_per_period - 1}(random));
    }
    // One entry for each stride that holds a series of the period, the last one too: an
    // index one entry short would read past its end for the period's last series.
    const std::size_t entries = (series_per_period - 1) / loss_index_stride + 1;
    ASSERT_EQ(period.index.entry_count(), entries);
    for (const std::size_t entry : {std::size_t{0}, entries / 2, entries - 1}) {
        EXPECT_EQ(period.index.losses_before_entry(entry), before(entry * loss_index_stride)) << "entry " << entry;
    }
    for (const std::uint32_t offset : offsets) {
        SCOPED_TRACE(testing::Message() << "offset " << offset);
        std::uint32_t losses_before = 0;
        loss_window_cursor cursor = period.index.cursor_at(offset, losses_before);
        ASSERT_EQ(losses_before, before(offset));
        ASSERT_EQ(cursor.offset(), offset);
        const std::uint64_t end = std::min<std::uint64_t>(offset + report_interval, series_per_period);
        ASSERT_EQ(cursor.count_losses(static_cast<std::uint32_t>(end - offset)), before(end) - before(offset));
    }
}

}  // namespace
}  // namespace martingale
