// The chart's formats as rows: each row found by its name and by its own format, and the
// lists of names in messages built from every row in order.
#include "plot_capital/vocabulary/chart_format.h"

#include <gtest/gtest.h>

#include <string>

namespace plot_capital {
namespace {

TEST(ChartFormat, EachRowIsFoundByItsNameAndItsFormat) {
    for (const format_row& row : format_rows()) {
        SCOPED_TRACE(std::string(row.name));
        EXPECT_EQ(format_named(row.name), row.format);
        EXPECT_EQ(&row_of(row.format), &row);
        EXPECT_EQ(name_of(row.format), row.name);
        EXPECT_EQ(shown_name_of(row.format), row.shown);
    }
    EXPECT_EQ(format_named("gif"), std::nullopt);
}

TEST(ChartFormat, ListsOfNamesHoldEveryRowInOrder) {
    const struct {
        const char* before_each;
        const char* between;
        const char* before_last;
        std::string names;
    } cases[] = {
        {"", ", ", " or ", "png, svg or pdf"},
        {".", ", ", " or ", ".png, .svg or .pdf"},
        {"", "|", "|", "png|svg|pdf"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(format_names(c.before_each, c.between, c.before_last), c.names);
    }
}

}  // namespace
}  // namespace plot_capital
