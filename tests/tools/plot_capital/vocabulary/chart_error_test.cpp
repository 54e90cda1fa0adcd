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

// A name is shown as it is unless a control character in it would break the one-line message
// or act on the terminal; then all of it is quoted, however long.
TEST(ShownName, QuotesOnlyANameWithAControlCharacter) {
    const std::string long_name = std::string(100, 'n') + "\n";
    const struct {
        std::string name;
        std::string shown;
    } cases[] = {
        {"chart.png", "chart.png"},
        {"my \"chart\" \xc3\xa9.png", "my \"chart\" \xc3\xa9.png"},  // quotes, blanks and UTF-8 as they are
        {"a\nb.png", "\"a\\x0ab.png\""},
        {"\x1b]0;title\x07", "\"\\x1b]0;title\\x07\""},
        {"del\x7f", "\"del\\x7f\""},
        {"tab\there", "\"tab\\x09here\""},
        {long_name, "\"" + std::string(100, 'n') + "\\x0a\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(shown_name(c.name), c.shown);
    }
}

}  // namespace
}  // namespace plot_capital
