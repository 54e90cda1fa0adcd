#include "plot_capital/reading/first_line_hint.h"

#include <gtest/gtest.h>

#include "plot_capital/reading/walk_constants.h"
#include "tests/tools/plot_capital/walk_lines.h"

namespace plot_capital {
namespace {

// Line k as the program prints it, `deviation` lost series from the period's rate there.
progress_line at_rate(std::int64_t k, std::int64_t deviation = 0) {
    return printed_at(k, period_rate_losses(10000 * k + 1) + deviation);
}

TEST(FirstLineHint, TellsTheLineFromItsSeriesNumberWhereItsLossesFit) {
    constexpr std::int64_t told = std::int64_t{1} << 28;
    const struct {
        const char* name;
        progress_line line;
        std::optional<std::int64_t> place;
    } cases[] = {
        {"line 5", printed_at(5, 50), 5},
        {"first line", printed_at(1, 12), 1},
        {"series number wrapped past 2^31", at_rate(214'749), 214'749},
        {"lowest losses there", at_rate(1'000'000, -886), 1'000'000},
        {"highest losses there", at_rate(1'000'000, 391), 1'000'000},
        {"last line told", at_rate(told - 1), told - 1},
        {"series number 0", at_rate(told), told},
        // The series numbers of the first lines again: the losses tell it is not one of them.
        {"a line further on", at_rate(told + 5), std::nullopt},
        {"too many losses there", at_rate(1'000'000, 392), std::nullopt},
        {"too few losses there", at_rate(1'000'000, -887), std::nullopt},
        {"no line's series number", {12345, 12330, 16, -4054}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(first_line_of(c.line), c.place);
    }
}

}  // namespace
}  // namespace plot_capital
