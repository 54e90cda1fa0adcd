// The progress line: its text, when it is drawn, how each one covers the one before, and
// that it is gone once erased.
#include "plot_capital/reading/reading_progress.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

namespace plot_capital {
namespace {

using namespace std::chrono_literals;
using clock_type = reading_progress::clock;

TEST(ReadingProgress, SaysLinesSeriesRateShareAndTimeLeft) {
    const std::optional<std::uint64_t> unknown;
    const struct {
        reading_position position;
        reading_position earlier;  // where the rate is taken from, `elapsed` before
        clock_type::duration elapsed;
        std::optional<std::uint64_t> size;
        std::string line;
    } cases[] = {
        {{4096, 40'960'000, 286'720}, {}, 500ms, unknown, "4,096 lines, series 40,960,000, 8.2 k lines/s"},
        {{999, 9'990'000, 0}, {}, 1s, unknown, "999 lines, series 9,990,000, 999 lines/s"},
        {{12'345'678, 123'456'780'000, 0}, {}, 1s, unknown, "12,345,678 lines, series 123,456,780,000, 12.3 M lines/s"},
        {{1'000'000, 10'000'000'000, 0}, {}, 1s, unknown, "1,000,000 lines, series 10,000,000,000, 1.0 M lines/s"},
        {{0, 0, 0}, {}, 0s, unknown, "0 lines, series 0"},
        // A file: the share of its bytes read, and the rest at the rate so far.
        {{4096, 40'960'000, 250}, {}, 1s, 1000, "4,096 lines, series 40,960,000, 4.1 k lines/s, 25% read, 3 s left"},
        {{4096, 40'960'000, 999}, {}, 1s, 1000, "4,096 lines, series 40,960,000, 4.1 k lines/s, 99% read, 1 s left"},
        {{4096, 40'960'000, 1000}, {}, 1s, 1000, "4,096 lines, series 40,960,000, 4.1 k lines/s, 100% read, 0 s left"},
        {{4096, 40'960'000, 10},
         {},
         1s,
         1000,
         "4,096 lines, series 40,960,000, 4.1 k lines/s, 1% read, 1 min 39 s left"},
        {{4096, 40'960'000, 1}, {}, 10s, 1000, "4,096 lines, series 40,960,000, 410 lines/s, 0% read, 2 h 46 min left"},
        {{4096, 40'960'000, 0}, {}, 1s, 1000, "4,096 lines, series 40,960,000, 4.1 k lines/s, 0% read"},
        // From a later position: the rate and the time left are those since.
        {{4096, 40'960'000, 500},
         {2048, 20'480'000, 250},
         1s,
         1000,
         "4,096 lines, series 40,960,000, 2.0 k lines/s, 50% read, 2 s left"},
        {{4096, 40'960'000, 500},
         {2048, 20'480'000, 500},
         1s,
         1000,
         "4,096 lines, series 40,960,000, 2.0 k lines/s, 50% read"},
        // A file that has grown while read: no share above all of it, and no time left.
        {{4096, 40'960'000, 2000}, {}, 1s, 1000, "4,096 lines, series 40,960,000, 4.1 k lines/s, 100% read"},
        {{4096, 40'960'000, 0}, {}, 1s, 0, "4,096 lines, series 40,960,000, 4.1 k lines/s"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(reading_progress::line(c.position, c.earlier, c.elapsed, c.size), c.line);
    }
}

// What the progress puts on the terminal, in order.
class shown_text {
public:
    std::function<void(std::string_view)> sink() {
        return [this](std::string_view text) { writes.emplace_back(text); };
    }
    std::vector<std::string> writes;
};

// `text` after a return to the line's start. (Built by appending: g++ 12 warns falsely on
// "\r" + text, -Wrestrict.)
std::string at_line_start(const std::string& text, const std::string& after = "") {
    std::string line(1, '\r');
    line += text;
    line += after;
    return line;
}

// A terminal that stays `columns` wide.
std::function<std::size_t()> width(std::size_t columns) {
    return [columns] { return columns; };
}

const reading_position first{4096, 40'960'000, 0};
const reading_position later{12'345'678, 123'456'780'000, 0};
const std::string first_line = "4,096 lines, series 40,960,000, 4.1 k lines/s";

TEST(ReadingProgress, DrawsAFewTimesASecondEachLineOverTheOneBefore) {
    shown_text shown;
    const auto start = clock_type::time_point{} + 100s;
    reading_progress progress{shown.sink(), std::nullopt, width(80), start};
    progress.reached_at(first, start + 249ms);  // a short reading shows nothing
    EXPECT_TRUE(shown.writes.empty());
    progress.reached_at(first, start + 1s);
    ASSERT_EQ(shown.writes.size(), 1u);
    EXPECT_EQ(shown.writes[0], at_line_start(first_line));
    progress.reached_at(later, start + 1s + 249ms);  // too soon after the last
    EXPECT_EQ(shown.writes.size(), 1u);
    progress.reached_at(later, start + 1s + 250ms);
    ASSERT_EQ(shown.writes.size(), 2u);
    const std::string long_line = reading_progress::line(later, {}, 1s + 250ms, std::nullopt);
    EXPECT_EQ(shown.writes[1], at_line_start(long_line));
    // A shorter line covers what is left of the longer one.
    progress.reached_at(first, start + 2s);
    ASSERT_EQ(shown.writes.size(), 3u);
    const std::string short_line = reading_progress::line(first, {}, 2s, std::nullopt);
    EXPECT_EQ(shown.writes[2], at_line_start(short_line, std::string(long_line.size() - short_line.size(), ' ')));
    progress.erase();
    ASSERT_EQ(shown.writes.size(), 4u);
    EXPECT_EQ(shown.writes[3], at_line_start(std::string(short_line.size(), ' '), "\r"));
    progress.erase();  // nothing left to erase
    EXPECT_EQ(shown.writes.size(), 4u);
}

// A reading that speeds up: the rate shown is that of the last three seconds, and so is the
// time left, not the average since the start (4.6 k lines/s and 17 s left at 5 s).
TEST(ReadingProgress, GivesTheRateOfTheLastSeconds) {
    shown_text shown;
    const auto start = clock_type::time_point{};
    reading_progress progress{shown.sink(), 1'000'000, width(100), start};
    const struct {
        std::chrono::seconds at;
        std::uint64_t lines;
    } draws[] = {{1s, 1000}, {2s, 2000}, {3s, 3000}, {4s, 13'000}, {5s, 23'000}};
    for (const auto& draw : draws) {
        progress.reached_at({draw.lines, 10'000 * static_cast<std::int64_t>(draw.lines), 10 * draw.lines},
                            start + draw.at);
    }
    ASSERT_EQ(shown.writes.size(), 5u);
    // Each line covers the longer one before it with blanks.
    const std::string expected[] = {
        at_line_start("13,000 lines, series 130,000,000, 4.0 k lines/s, 13% read, 22 s left"),
        at_line_start("23,000 lines, series 230,000,000, 7.0 k lines/s, 23% read, 11 s left"),
    };
    EXPECT_EQ(shown.writes[3].substr(0, expected[0].size()), expected[0]);
    EXPECT_EQ(shown.writes[4].substr(0, expected[1].size()), expected[1]);
}

TEST(ReadingProgress, StaysNarrowerThanTheTerminal) {
    shown_text shown;
    const auto start = clock_type::time_point{};
    reading_progress progress{shown.sink(), std::nullopt, width(21), start};
    progress.reached_at(first, start + 1s);
    ASSERT_EQ(shown.writes.size(), 1u);
    EXPECT_EQ(shown.writes[0], at_line_start(first_line.substr(0, 20)));
    progress.erase();
    EXPECT_EQ(shown.writes.back(), at_line_start(std::string(20, ' '), "\r"));
}

// A terminal narrowed below the line drawn has wrapped it onto more rows, the cursor on the
// last: the next line goes up to the first and clears them, and so does the erasing.
TEST(ReadingProgress, FollowsATerminalNarrowedWhileItShows) {
    const std::string long_line = reading_progress::line(later, {}, 1s, std::nullopt);
    ASSERT_EQ(long_line.size(), 56u);
    const struct {
        std::size_t narrowed_to;
        std::string back;  // to the start of what was drawn
    } cases[] = {
        {57, "\r"},                                // still one row
        {56, "\r\033[K"},                          // the cursor waits at the row's end
        {28, "\r\033[K\033[A\033[K"},              // two rows: the last cleared, then the one above
        {20, "\r\033[K\033[A\033[K\033[A\033[K"},  // three
        {10, "\r\033[K\033[A\033[K\033[A\033[K\033[A\033[K\033[A\033[K\033[A\033[K"},  // six
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.narrowed_to);
        for (const bool redrawn : {true, false}) {
            shown_text shown;
            std::size_t columns = 80;
            const auto start = clock_type::time_point{};
            reading_progress progress{shown.sink(), std::nullopt, [&columns] { return columns; }, start};
            progress.reached_at(later, start + 1s);
            ASSERT_EQ(shown.writes.size(), 1u);
            columns = c.narrowed_to;
            if (redrawn) {
                progress.reached_at(first, start + 2s);
                ASSERT_EQ(shown.writes.size(), 2u);
                const std::string text = reading_progress::line(first, {}, 2s, std::nullopt).substr(0, columns - 1);
                // Blanks cover the rest of the line where it still has its row.
                const std::string cover(c.back == "\r" ? long_line.size() - text.size() : 0, ' ');
                EXPECT_EQ(shown.writes[1], c.back + text + cover);
                progress.erase();
                EXPECT_EQ(shown.writes.back(), at_line_start(std::string(text.size(), ' '), "\r"));
            } else {
                progress.erase();
                ASSERT_EQ(shown.writes.size(), 2u);
                EXPECT_EQ(shown.writes[1],
                          c.back == "\r" ? at_line_start(std::string(long_line.size(), ' '), "\r") : c.back);
            }
        }
    }
}

TEST(ReadingProgress, ErasesItsLineWhenItEnds) {
    shown_text shown;
    const auto start = clock_type::time_point{};
    {
        reading_progress progress{shown.sink(), std::nullopt, width(80), start};
        progress.reached_at(first, start + 1s);
    }
    ASSERT_EQ(shown.writes.size(), 2u);
    EXPECT_EQ(shown.writes[1], at_line_start(std::string(first_line.size(), ' '), "\r"));
    shown.writes.clear();
    { reading_progress never_drawn{shown.sink(), std::nullopt, width(80), start}; }
    EXPECT_TRUE(shown.writes.empty());
}

// The size of what is left to read is known for a regular file, from where it stands.
TEST(ReadingProgress, KnowsTheSizeLeftOfARegularFileOnly) {
    std::FILE* file = std::tmpfile();
    ASSERT_EQ(std::fwrite("0123456789", 1, 10, file), 10u);
    std::fflush(file);
    const int fd = fileno(file);
    ASSERT_EQ(lseek(fd, 0, SEEK_SET), 0);
    EXPECT_EQ(size_left(fd), std::optional<std::uint64_t>{10});
    ASSERT_EQ(lseek(fd, 4, SEEK_SET), 4);
    EXPECT_EQ(size_left(fd), std::optional<std::uint64_t>{6});
    std::fclose(file);
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    EXPECT_EQ(size_left(ends[0]), std::nullopt);
    close(ends[0]);
    close(ends[1]);
    EXPECT_EQ(size_left(-1), std::nullopt);
}

}  // namespace
}  // namespace plot_capital
