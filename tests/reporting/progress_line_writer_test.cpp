// The progress line written in place into the output stream by the program's writer,
// against the definition: the same characters wherever in a buffer the line starts,
// with buffers still written only when full and a further character comes, and nothing
// after a failed write.
#include "reporting/progress_line_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "reporting/vocabulary/progress_line.h"
#include "simulation/series_simulation.h"
#include "tests/support/fake_output_stream.h"
#include "tests/support/lines_of_every_number.h"
#include "tests/support/recorded_reports.h"

namespace martingale {
namespace {

constexpr auto lowest = std::numeric_limits<std::int32_t>::min();
constexpr auto highest = std::numeric_limits<std::int32_t>::max();

std::string plain_line(const progress_line& line) {
    std::ostringstream out;
    insert_progress_line(out, line);
    return out.str();
}

std::string filler(std::size_t size) {
    std::string text;
    for (std::size_t i = 0; i < size; ++i) {
        text += static_cast<char>('a' + i % 26);
    }
    return text;
}

// What an output buffer has written out after `total` characters reached it: whole
// buffers, the last of them only once a character after it has come.
std::size_t written_after(std::size_t total) {
    return total == 0 ? 0 : (total - 1) / output_buffer_size * output_buffer_size;
}

// Each line starts at every position of a buffer, the buffer's very end included, so
// that it fits with room to spare, fits exactly, or crosses into the next buffer.
TEST(ProgressLineWriter, ALineStartingAnywhereInABufferComesOutWhole) {
    const std::vector<progress_line> lines{
        {lowest, lowest, lowest, lowest}, {10000, 9989, 12, -2287}, {0, 0, 0, 0}, {-1, highest, 7, lowest}};
    const std::string after = filler(600);
    for (const progress_line& line : lines) {
        SCOPED_TRACE(testing::PrintToString(line));
        const std::string text = plain_line(line);
        for (std::size_t start = 0; start <= output_buffer_size; ++start) {
            SCOPED_TRACE("the line at " + std::to_string(start));
            fake_output_stream stream;
            const std::string before = filler(start);
            stream.out << before;
            progress_line_odometer odometer;
            write_progress_line(stream.out, odometer, line);
            ASSERT_EQ(stream.fd.received.size(), written_after(start + text.size())) << "bytes written";
            stream.out << after;
            const std::string expected = before + text + after;
            ASSERT_EQ(stream.fd.received, expected.substr(0, written_after(expected.size())));
            EXPECT_TRUE(stream.out.good());
        }
    }
}

// Two lines written at once, starting at every position of a buffer: both fit, the first
// ends at the buffer's end or crosses it, the second does; the longest lines, which run
// furthest past the end; and second lines that turn the odometer, shorter or longer.
TEST(ProgressLineWriter, TwoLinesAtOnceAsOneAfterTheOther) {
    struct pair_case {
        const char* what;
        progress_line first;
        progress_line second;
    };
    const std::vector<pair_case> cases{
        {"the program's lines", {10000, 9989, 12, -2287}, {20000, 19980, 21, -1504}},
        {"the longest lines", {lowest, lowest, lowest, lowest}, {lowest, lowest, lowest, lowest}},
        {"a longest line after a short one", {0, 0, 0, 0}, {lowest, lowest, lowest, lowest}},
        {"a short line after a longest one", {lowest, lowest, lowest, lowest}, {0, 0, 0, 0}},
        {"numbers that change their sign", {-1, highest, 7, -1}, {9999, lowest, 7, 0}},
    };
    const std::string after = filler(600);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string text = plain_line(c.first) + plain_line(c.second);
        for (std::size_t start = 0; start <= output_buffer_size; ++start) {
            SCOPED_TRACE("the lines at " + std::to_string(start));
            fake_output_stream stream;
            const std::string before = filler(start);
            stream.out << before;
            progress_line_odometer odometer;
            write_two_progress_lines(stream.out, odometer, c.first, c.second);
            ASSERT_EQ(stream.fd.received.size(), written_after(start + text.size())) << "bytes written";
            stream.out << after;
            const std::string expected = before + text + after;
            ASSERT_EQ(stream.fd.received, expected.substr(0, written_after(expected.size())));
            EXPECT_TRUE(stream.out.good());
        }
    }
}

TEST(ProgressLineWriter, TheProgramsLinesGoOutInWholeBuffersAsTheyFill) {
    fake_output_stream stream;
    random_source source;
    source.seed(initial_seed);
    series_tally tally;
    std::string lines;
    progress_line_odometer odometer;
    const progress_line_writer written{stream.out, odometer};
    for (int line = 0; line < 1000; ++line) {
        play_series_one_by_one(tally, source, report_interval, [&](auto... numbers) {
            lines += plain_line({numbers...});
            written(numbers...);
        });
        ASSERT_EQ(stream.fd.received.size(), written_after(lines.size())) << "after line " << line + 1;
    }
    EXPECT_EQ(stream.fd.received, lines.substr(0, written_after(lines.size())));
    EXPECT_TRUE(std::all_of(stream.fd.writes.begin(), stream.fd.writes.end(),
                            [](std::size_t size) { return size == output_buffer_size; }));
}

// One odometer writes line after line in place, each at another place of a buffer: every
// place from the first character to the very end, so that lines fit with room to spare,
// end exactly at the buffer's end, start right at it or cross it. The program's own
// lines, and the same lines with long numbers of both signs.
TEST(ProgressLineWriter, LinesInTurnAtEveryPlaceOfABuffer) {
    random_source source;
    source.seed(initial_seed);
    series_tally tally;
    recorded_reports played;
    play_series_one_by_one(tally, source, std::uint64_t{report_interval} * 2 * output_buffer_size + 1, played);
    for (const std::uint32_t shift : {0u, 2'000'000'000u}) {
        SCOPED_TRACE("numbers shifted by " + std::to_string(shift));
        fake_output_stream stream;
        progress_line_odometer odometer;
        std::string expected;
        for (std::size_t k = 0; k < played.reports.size(); ++k) {
            const progress_line& line = played.reports[k];
            const auto shifted = [&](std::int32_t value) {
                return static_cast<std::int32_t>(static_cast<std::uint32_t>(value) + shift);
            };
            const progress_line next{shifted(line.series_number), shifted(line.wins), line.losses, -shifted(line.wins)};
            // Characters up to place 1 + k % 512 of a buffer; the place after a full buffer is
            // its end, as the buffer goes out only when a further character comes.
            const std::size_t place = 1 + k % output_buffer_size;
            const std::size_t filled =
                (place + output_buffer_size - expected.size() % output_buffer_size) % output_buffer_size;
            const std::string before = filler(filled);
            stream.out << before;
            write_progress_line(stream.out, odometer, next);
            expected += before + plain_line(next);
            ASSERT_EQ(stream.fd.received, expected.substr(0, written_after(expected.size()))) << "line " << k;
        }
        EXPECT_TRUE(stream.out.good());
        EXPECT_TRUE(std::all_of(stream.fd.writes.begin(), stream.fd.writes.end(),
                                [](std::size_t size) { return size == output_buffer_size; }));
    }
}

// Lines written one at a time, or two at a time as the program writes them.
void write_lines(output_stream& out, progress_line_odometer& odometer, const std::vector<progress_line>& lines,
                 bool in_pairs) {
    std::size_t i = 0;
    for (; in_pairs && i + 1 < lines.size(); i += 2) {
        write_two_progress_lines(out, odometer, lines[i], lines[i + 1]);
    }
    for (; i < lines.size(); ++i) {
        write_progress_line(out, odometer, lines[i]);
    }
}

TEST(ProgressLineWriter, NothingReachesTheDescriptorAfterAFailedWrite) {
    for (const bool in_pairs : {false, true}) {
        SCOPED_TRACE(in_pairs ? "two lines at a time" : "one line at a time");
        for (const write_reply failure : {fails(EIO), takes(100)}) {
            SCOPED_TRACE(failure.accept < 0 ? "a failed write" : "a short write, then a failed one");
            fake_output_stream stream{{takes(512), failure, fails(EIO)}};
            std::string lines;
            progress_line_odometer odometer;
            write_lines(stream.out, odometer, lines_of_every_number(), in_pairs);
            for (const progress_line& line : lines_of_every_number()) {
                lines += plain_line(line);
            }
            ASSERT_GT(lines.size(), 3 * output_buffer_size);
            EXPECT_TRUE(stream.out.bad());
            stream.out.clear();  // even a stream that forgets its error never writes again
            write_lines(stream.out, odometer, lines_of_every_number(), in_pairs);
            const std::size_t second_buffer = failure.accept < 0 ? 0 : 100;
            EXPECT_EQ(stream.fd.received, lines.substr(0, output_buffer_size + second_buffer));
            EXPECT_EQ(stream.fd.writes.size(), failure.accept < 0 ? 2u : 3u);
        }
    }
}

// As with formatted insertion, a stream in error writes nothing even while its buffer
// still has room.
TEST(ProgressLineWriter, AStreamInErrorWritesNothing) {
    fake_output_stream stream;
    stream.out.setstate(std::ios::badbit);
    progress_line_odometer odometer;
    write_progress_line(stream.out, odometer, {10000, 9989, 12, -2287});
    stream.out.clear();
    const std::string after = filler(600);
    stream.out << after;
    EXPECT_EQ(stream.fd.received, after.substr(0, output_buffer_size));
}

}  // namespace
}  // namespace martingale
