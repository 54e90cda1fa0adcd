#include "plot_capital/vocabulary/chart_error.h"

#include <gtest/gtest.h>

#include <string>

namespace plot_capital {
namespace {

TEST(QuotedLine, ShowsTheTextQuotedEscapedAndCut) {
    EXPECT_EQ(quoted_line("Serie numero:100"), "\"Serie numero:100\"");
    EXPECT_EQ(quoted_line(std::string("a\"b\\c\r\0", 7)), "\"a\\\"b\\\\c\\x0d\\x00\"");
    const std::string long_line(81, 'x');
    std::string cut = "\"";
    cut.append(77, 'x');
    cut += "...\"";
    EXPECT_EQ(quoted_line(long_line), cut);
    std::string whole = "\"";
    whole.append(80, 'x');
    whole += '"';
    EXPECT_EQ(quoted_line(long_line.substr(0, 80)), whole);
}

}  // namespace
}  // namespace plot_capital
