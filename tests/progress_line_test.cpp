#include "reporting/progress_line.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace martingale {
namespace {

TEST(ProgressLine, PrintsNinePiecesInPlainDecimal) {
    constexpr auto lowest = std::numeric_limits<std::int32_t>::min();
    constexpr auto highest = std::numeric_limits<std::int32_t>::max();
    struct line_case {
        std::int32_t series_number, wins, losses, capital;
        std::string expected;
    };
    const std::vector<line_case> cases{
        {10000, 9989, 12, -2287, "Serie numero:10000 Vittorie:9989 Sconfitte:12 Capitale=-2287\n"},
        {0, 0, 0, 0, "Serie numero:0 Vittorie:0 Sconfitte:0 Capitale=0\n"},
        {lowest, highest, lowest, highest,
         "Serie numero:-2147483648 Vittorie:2147483647 Sconfitte:-2147483648 Capitale=2147483647\n"},
        {-2147477296, 7, 1000000, lowest,
         "Serie numero:-2147477296 Vittorie:7 Sconfitte:1000000 Capitale=-2147483648\n"},
    };
    for (const auto& c : cases) {
        std::ostringstream out;
        write_progress_line(out, c.series_number, c.wins, c.losses, c.capital);
        EXPECT_EQ(out.str(), c.expected);
    }
}

}  // namespace
}  // namespace martingale
