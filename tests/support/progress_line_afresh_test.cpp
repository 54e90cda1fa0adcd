// The progress line written afresh from its four labelled numbers, which the benchmark
// times beside the odometer, against the definition.
#include "tests/support/progress_line_afresh.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <sstream>
#include <string>

#include "tests/support/lines_of_every_number.h"

namespace martingale {
namespace {

std::string plain_line(const progress_line& line) {
    std::ostringstream out;
    insert_progress_line(out, line);
    return out.str();
}

TEST(ProgressLineAfresh, WritesTheCharactersTheStreamInserts) {
    for (const progress_line& line : lines_of_every_number()) {
        SCOPED_TRACE(testing::PrintToString(line));
        std::array<char, max_progress_line_size + 8> text;
        text.fill('#');
        const char* const begin = text.data();
        const char* const end = put_progress_line_afresh(text.data(), line);
        EXPECT_EQ(std::string(begin, end), plain_line(line));
        EXPECT_TRUE(std::all_of(end, begin + text.size(), [](char c) { return c == '#'; }))
            << "wrote past the line's end";
    }
}

// Numbers spread over the whole signed 32-bit range, in every place of the line.
TEST(ProgressLineAfresh, WritesNumbersAcrossTheWholeRangeAsTheStreamDoes) {
    std::uint32_t spread = 1;
    for (int i = 0; i < 20'000; ++i) {
        std::array<std::int32_t, 4> numbers;
        for (std::int32_t& number : numbers) {
            spread = spread * 2654435761u + 12345u;
            number = static_cast<std::int32_t>(spread) >> (spread % 31);  // of every length and both signs
        }
        const progress_line line{numbers[0], numbers[1], numbers[2], numbers[3]};
        std::array<char, max_progress_line_size> text;
        const char* const begin = text.data();
        const char* const end = put_progress_line_afresh(text.data(), line);
        ASSERT_EQ(std::string(begin, end), plain_line(line)) << testing::PrintToString(line);
    }
}

}  // namespace
}  // namespace martingale
