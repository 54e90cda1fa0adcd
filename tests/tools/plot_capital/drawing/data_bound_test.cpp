// gnuplot's data for the longest inputs, at strides short and long and far out in the stream,
// against the bound the tool reserves for it in the scratch folder.
#include "plot_capital/drawing/data_bound.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "plot_capital/drawing/chart_script.h"
#include "plot_capital/model/chart_model.h"
#include "plot_capital/reading/walk_constants.h"

namespace plot_capital {
namespace {

// The data of a chart of `lines` lines, every `every`-th from `first_line`, whose lost series
// stray at random, a few at a time, within the period's bounds, so that every column holds
// four distinct points.
std::size_t data_bytes(std::int64_t first_line, std::int64_t every, std::int64_t lines) {
    chart_builder builder{every};
    std::uint64_t state = 1;
    std::int64_t deviation = 0;
    for (std::int64_t i = 0; i < lines; ++i) {
        const std::int64_t k = first_line + i * every;
        const std::int64_t series = report_interval * k + 1;
        state = state * 6364136223846793005u + 1442695040888963407u;
        deviation = std::clamp<std::int64_t>(deviation + static_cast<std::int64_t>((state >> 33) % 17) - 8,
                                             lowest_loss_deviation, highest_loss_deviation);
        const std::int64_t losses = std::max<std::int64_t>(0, period_rate_losses(series) + deviation);
        builder.add({k, series, losses, series - (lost_series_units + 1) * losses});
    }
    return chart_script(builder.finish()).data.size();
}

TEST(DataBound, HoldsTheDataOfTheLongestInputsAtAnyStride) {
    const struct {
        std::int64_t first_line;
        std::int64_t every;
        std::int64_t lines;
    } cases[] = {
        {1, 1, 1'000'000},            // the histogram's stride
        {1, 1'500, 1'000'000},        // past it: the capital less the drift line instead
        {1, 1'000'000'000, 900'000},  // far out, numbers at their longest
        {100'000'000, 1'500, 1'000'000},
        {max_first_line, 1, 1'000'000},
        // A window far out over long strides: the capital less the drift line and the window's own rate.
        {100'000'000'000, 1'500, 1'000'000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.first_line) + ", every " + std::to_string(c.every));
        const std::size_t bytes = data_bytes(c.first_line, c.every, c.lines);
        EXPECT_LE(bytes, max_data_bytes);
    }
    // With the capital less the drift line the data passes the 1 MiB once reserved for it.
    EXPECT_GT(data_bytes(100'000'000, 1'500, 1'000'000), std::size_t{1} << 20);
}

}  // namespace
}  // namespace plot_capital
