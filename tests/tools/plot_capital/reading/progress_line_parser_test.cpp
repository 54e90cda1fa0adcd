#include "plot_capital/reading/progress_line_parser.h"

#include <gtest/gtest.h>

namespace plot_capital {
namespace {

TEST(ProgressLineParser, ReadsTheFourCountersWithOrWithoutACarriageReturn) {
    const progress_line first{10000, 9989, 12, -2287};
    EXPECT_EQ(parse_progress_line("Serie numero:10000 Vittorie:9989 Sconfitte:12 Capitale=-2287"), first);
    EXPECT_EQ(parse_progress_line("Serie numero:10000 Vittorie:9989 Sconfitte:12 Capitale=-2287\r"), first);
    const progress_line extremes{-2147483648, 2147483647, 0, -1};
    EXPECT_EQ(parse_progress_line("Serie numero:-2147483648 Vittorie:2147483647 Sconfitte:0 Capitale=-1"), extremes);
}

TEST(ProgressLineParser, RefusesAnythingElse) {
    const char* const bad_lines[] = {
        "",
        "Serie numero:30000 Vittorie:29970 Sconfitte:31 Capitale=",
        "Serie numero:30000 Vittorie:29970 Sconfitte:31 Capitale=-1743 ",
        " Serie numero:30000 Vittorie:29970 Sconfitte:31 Capitale=-1743",
        "Serie numero:30000  Vittorie:29970 Sconfitte:31 Capitale=-1743",
        "serie numero:30000 Vittorie:29970 Sconfitte:31 Capitale=-1743",
        "Serie numero:30000 Vittorie:29970 Sconfitte:31 Capitale:-1743",
        "Serie numero:+30000 Vittorie:29970 Sconfitte:31 Capitale=-1743",
        "Serie numero:030000 Vittorie:29970 Sconfitte:31 Capitale=-1743",
        "Serie numero:30000 Vittorie:29970 Sconfitte:-0 Capitale=-1743",
        "Serie numero:2147483648 Vittorie:29970 Sconfitte:31 Capitale=-1743",
        "Serie numero:30000 Vittorie:29970 Sconfitte:31 Capitale=-2147483649",
        "Serie numero:30000 Vittorie:29970 Sconfitte:31 Capitale=-1743\r\r",
        "Serie numero:30000 Vittorie:29970 Sconfitte:3x Capitale=-1743",
    };
    for (const char* line : bad_lines) {
        EXPECT_EQ(parse_progress_line(line), std::nullopt) << line;
    }
}

}  // namespace
}  // namespace plot_capital
