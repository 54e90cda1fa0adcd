// The odometer's text against the definition of the line, insert_progress_line through
// a stream: after long random walks of the four counters that cross every digit-count
// boundary, both signs and each counter's 32-bit wrap, and over the program's own lines
// past each counter's wraps and far out.
#include "reporting/progress_line_odometer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "reporting/labelled_number.h"
#include "reporting/vocabulary/progress_line.h"
#include "simulation/kernels/block_kernel_choice.h"
#include "simulation/period/period_engine.h"
#include "tests/support/recorded_reports.h"

namespace martingale {
namespace {

std::string plain_line(const progress_line& line) {
    std::ostringstream out;
    insert_progress_line(out, line);
    return out.str();
}

// The characters of the odometer's next line, as it writes them into storage of its
// written size; it must write nothing after that.
std::string put_line(progress_line_odometer& odometer, const progress_line& line) {
    std::array<char, progress_line_odometer::written_size + 16> text;
    text.fill('#');
    const std::size_t size = odometer.put(text.data(), line);
    EXPECT_TRUE(std::all_of(text.begin() + progress_line_odometer::written_size, text.end(), [](char c) {
        return c == '#';
    })) << "wrote past its written size";
    EXPECT_LE(size, max_progress_line_size);
    return std::string(text.data(), size);
}

// The characters of the odometer's next two lines, written at once as the program writes
// them; it must write nothing past the room the output buffer leaves for them.
std::string put_two_lines(progress_line_odometer& odometer, const progress_line& first, const progress_line& second) {
    constexpr std::size_t room = max_progress_line_size + progress_line_odometer::written_size;
    std::array<char, room + 16> text;
    text.fill('#');
    const std::size_t size = odometer.put_two(text.data(), first, second);
    EXPECT_TRUE(std::all_of(text.begin() + room, text.end(), [](char c) { return c == '#'; })) << "wrote past its room";
    EXPECT_LE(size, 2 * max_progress_line_size);
    return std::string(text.data(), size);
}

// Where digit counts and signs change, where the digits above the last eight do, and
// each end of the signed 32-bit range.
std::vector<std::uint32_t> boundaries() {
    std::vector<std::uint32_t> found{0, 0x7FFF'FFFFu, 0x8000'0000u};
    for (std::uint32_t above_eight = 200'000'000; above_eight <= 2'100'000'000; above_eight += 100'000'000) {
        found.insert(found.end(), {above_eight, 0u - above_eight});
    }
    for (std::uint32_t power = 1; power <= 1'000'000'000u; power *= 10) {
        found.insert(found.end(), {power, 0u - power});
        if (power == 1'000'000'000u) {
            break;
        }
    }
    return found;
}

// One counter's walk: mostly steps of about its usual size, now and then a jump to just
// before or after a boundary, so that the steps after it cross the boundary up or down.
struct counter_walk {
    std::uint32_t value = 0;
    std::int64_t usual_step = 0;

    void step(std::mt19937& random, const std::vector<std::uint32_t>& near) {
        const std::uint32_t kind = random() % 64;
        if (kind == 0) {
            const std::uint32_t boundary = near[random() % near.size()];
            const auto before_or_after = static_cast<std::int64_t>(random() % 41) - 20;
            value = boundary + static_cast<std::uint32_t>(before_or_after * (usual_step == 0 ? 1 : usual_step) / 4);
        } else if (kind == 1) {
            value += static_cast<std::uint32_t>(random());  // anywhere
        } else {
            // A step of up to twice the usual size, forward or back, or a single unit.
            const std::int64_t size = usual_step == 0 ? 1 : 2 * usual_step;
            const std::int64_t step =
                kind < 8 ? static_cast<std::int64_t>(random() % 3) - 1
                         : static_cast<std::int64_t>(random() % static_cast<std::uint64_t>(2 * size + 1)) - size;
            value += static_cast<std::uint32_t>(step);
        }
    }

    std::int32_t shown() const { return static_cast<std::int32_t>(value); }
};

// The four counters of one walk: steps of the program's size (series 10,000 a line, wins
// about as many, losses and capital a few), and in every fourth walk of every other size,
// each starting near a boundary.
struct line_walk {
    std::array<counter_walk, 4> counters{{{0, 10'000}, {0, 9'990}, {0, 10}, {0, 3'000}}};

    line_walk(int walk, std::mt19937& random, const std::vector<std::uint32_t>& near) {
        for (counter_walk& counter : counters) {
            counter.value = near[random() % near.size()] + static_cast<std::uint32_t>(random() % 1000);
            if (walk % 4 == 3) {
                counter.usual_step = static_cast<std::int64_t>(1) << (random() % 31);
            }
        }
    }

    progress_line next(std::mt19937& random, const std::vector<std::uint32_t>& near) {
        for (counter_walk& counter : counters) {
            counter.step(random, near);
        }
        return progress_line{counters[0].shown(), counters[1].shown(), counters[2].shown(), counters[3].shown()};
    }
};

TEST(ProgressLineOdometer, StartsAtTheLineOfZeros) {
    progress_line_odometer odometer;
    EXPECT_EQ(put_line(odometer, {}), plain_line({}));
}

TEST(ProgressLineOdometer, TurnsAsTheDefinitionWritesOverRandomWalksAcrossEveryBoundary) {
    const std::vector<std::uint32_t> near = boundaries();
    std::mt19937 random{19};
    for (int walk = 0; walk < 200; ++walk) {
        line_walk lines(walk, random, near);
        progress_line_odometer odometer;
        for (int line = 0; line < 2'000; ++line) {
            const progress_line next = lines.next(random, near);
            ASSERT_EQ(put_line(odometer, next), plain_line(next))
                << "walk " << walk << ", line " << line << ": " << next;
        }
    }
}

// Two lines at a time over the same kind of walks: both lines of the usual kind, either
// of them turning the template, or both.
TEST(ProgressLineOdometer, TwoLinesAtOnceAsTheDefinitionWritesThemOverRandomWalks) {
    const std::vector<std::uint32_t> near = boundaries();
    std::mt19937 random{23};
    for (int walk = 0; walk < 200; ++walk) {
        line_walk lines(walk, random, near);
        progress_line_odometer odometer;
        const auto next_line = [&] { return lines.next(random, near); };
        for (int pair = 0; pair < 1'000; ++pair) {
            const progress_line first = next_line();
            const progress_line second = next_line();
            const std::string expected = plain_line(first) + plain_line(second);
            ASSERT_EQ(put_two_lines(odometer, first, second), expected)
                << "walk " << walk << ", pair " << pair << ": " << first << ", " << second;
        }
    }
}

// Each step that the odometer takes in place, and each change that makes it format the
// line afresh, one counter at a time from the same line before.
TEST(ProgressLineOdometer, EachKindOfTurnInEachPlace) {
    constexpr auto lowest = std::numeric_limits<std::int32_t>::min();
    constexpr auto highest = std::numeric_limits<std::int32_t>::max();
    struct turn {
        const char* what;
        std::int32_t before;
        std::int32_t after;
    };
    const std::vector<turn> turns{
        {"the last four digits", 123'456'789, 123'459'999},
        {"the last four digits of a negative number", -98'765, -90'001},
        {"the last eight digits", 1'999'999'999, 1'900'000'000},
        {"the last eight digits, to zeros", 1'234'567'890, 1'200'000'000},
        {"a number of at most four digits", 9'999, 1'000},
        {"a number of one digit", 3, 7},
        {"a number of six digits past its fourth", 100'000, 999'999},
        {"a number of ten digits past its eighth", 1'000'000'000, highest},
        {"a digit above the last eight", 199'999'999, 200'000'000},
        {"a digit above the last eight, downward", 1'300'000'000, 1'299'999'999},
        {"a digit above the last eight of a negative number", -1'299'999'999, -1'300'000'000},
        {"one digit more", 9'999, 10'000},
        {"one digit fewer", 10'000'000, 9'999'999},
        {"to zero", 1, 0},
        {"from zero", 0, 1},
        {"negative to positive", -1, 1},
        {"positive to negative", 5'000, -5'000},
        {"the signed wrap upward", highest, lowest},
        {"the signed wrap downward", lowest, highest},
        {"the lowest to one above it", lowest, lowest + 1},
        {"the same number", -2'287, -2'287},
    };
    const progress_line around{1'234'567, -7'654'321, 42, -2'287};
    for (std::size_t place = 0; place < 4; ++place) {
        for (const turn& t : turns) {
            SCOPED_TRACE(std::string(t.what) + ", number " + std::to_string(place + 1));
            progress_line before = around;
            progress_line after = around;
            std::array<std::int32_t*, 4> before_numbers{&before.series_number, &before.wins, &before.losses,
                                                        &before.capital};
            std::array<std::int32_t*, 4> after_numbers{&after.series_number, &after.wins, &after.losses,
                                                       &after.capital};
            *before_numbers[place] = t.before;
            *after_numbers[place] = t.after;
            progress_line_odometer odometer;
            ASSERT_EQ(put_line(odometer, before), plain_line(before));
            EXPECT_EQ(put_line(odometer, after), plain_line(after));
            // and back, from what the turn left
            EXPECT_EQ(put_line(odometer, before), plain_line(before)) << "back";
        }
    }
}

// The program's own lines through one odometer from the start, compared in windows
// around the lines after which a counter wraps or changes its sign, and at the far-out
// lines known from the block engine alone.
TEST(ProgressLineOdometer, TheProgramsLinesPastEachWrapAndFarOut) {
#if MARTINGALE_SANITIZED
    GTEST_SKIP() << "250 million replayed lines take minutes under the sanitizers";
#endif
    struct window {
        std::uint64_t line;  // compared from 500 lines before it to 500 after
        const char* what;
    };
    const std::vector<window> windows{
        {214'749, "the series number's signed wrap"},    {214'959, "the wins' signed wrap"},
        {429'497, "the series number back at positive"}, {219'889'384, "the losses' signed wrap"},
        {220'000'000, "a known far-out line"},           {250'000'000, "a known far-out line"},
    };
    // From the block engine alone (see PeriodEngine.FarOutLinesPastTheSignedWrapOfTheLosses).
    const progress_line known_far_line{329'033'728, -2'112'516'466, -1'853'417'101, -147'399'679};
    std::vector<std::uint16_t> table_storage(period_loss_capacity);
    period_engine engine{table_storage, fastest_block_kernel().book_blocks};
    progress_line_odometer odometer;
    progress_line last{};
    std::array<char, progress_line_odometer::written_size> text;
    std::size_t size = 0;
    const auto turn = [&](const progress_line& reported) {
        size = odometer.put(text.data(), reported);
        last = reported;
    };
    std::uint64_t line = 0;  // lines played
    for (const window& w : windows) {
        SCOPED_TRACE(w.what);
        for (; line + 1 < w.line - 500; ++line) {
            engine.play_to_next_line(turn);
        }
        for (; line < w.line + 500; ++line) {
            engine.play_to_next_line(turn);
            ASSERT_EQ(std::string(text.data(), size), plain_line(last)) << "line " << line + 1;
            if (line + 1 == 250'000'000) {
                EXPECT_EQ(last, known_far_line);
            }
        }
    }
}

}  // namespace
}  // namespace martingale
