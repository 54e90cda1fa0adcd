#include "plot_capital/drawing/stride_summary.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace plot_capital {
namespace {

// The stride's line goes after the summary's first, its ordinal in English; every line
// leaves the summary as it is.
TEST(StrideSummary, NamesTheStrideAfterTheLinesRead) {
    const std::string text = "lines read       3 (lines 1 to 7 of the program's output)\nseries covered   ...\n";
    EXPECT_EQ(with_stride(text, 1), text);
    const struct {
        std::int64_t every;
        std::string line;
    } cases[] = {
        {2, "every 2nd line of the program's output: 20000 series apart"},
        {3, "every 3rd line of the program's output: 30000 series apart"},
        {4, "every 4th line of the program's output: 40000 series apart"},
        {11, "every 11th line of the program's output: 110000 series apart"},
        {12, "every 12th line of the program's output: 120000 series apart"},
        {13, "every 13th line of the program's output: 130000 series apart"},
        {21, "every 21st line of the program's output: 210000 series apart"},
        {112, "every 112th line of the program's output: 1120000 series apart"},
        {1'074'791'487, "every 1074791487th line of the program's output: 10747914870000 series apart"},
        {100'000'000'000'000, "every 100000000000000th line of the program's output: 1000000000000000000 series apart"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.every);
        EXPECT_EQ(with_stride(text, c.every),
                  "lines read       3 (lines 1 to 7 of the program's output)\n"
                  "stride           " +
                      c.line + "\nseries covered   ...\n");
    }
}

}  // namespace
}  // namespace plot_capital
