#include "plot_capital/ruin/path_ruin.h"

#include <vector>

#include "plot_capital/vocabulary/bankroll_rule.h"
#include "plot_capital/vocabulary/chart_error.h"
#include "reporting/vocabulary/wide_decimal.h"
#include "simulation/kernels/block_kernel_choice.h"
#include "simulation/period/bankroll_ruin.h"
#include "simulation/period/period_engine.h"

namespace plot_capital {

static_assert(largest_bankroll == static_cast<std::int64_t>(martingale::largest_bankroll));

std::int64_t largest_ruinous_drawdown() { return static_cast<std::int64_t>(martingale::largest_bankroll); }

std::optional<path_ruin> ruin_on_the_path(std::int64_t drawdown) {
    // The period's table, on the heap for its short use here: only the part in use is touched.
    std::vector<std::uint16_t> table_storage(martingale::period_loss_capacity);
    martingale::period_engine engine{table_storage, martingale::fastest_block_kernel().book_blocks};
    if (!engine.play_first_period()) {
        throw chart_error("cannot find the bankroll's ruin: the generator's period did not check out");
    }
    const auto ruin = martingale::bankroll_ruin_finder{engine.table()}.ruin_of(static_cast<std::uint64_t>(drawdown));
    if (!ruin) {
        return std::nullopt;
    }
    path_ruin found;
    found.series_number = martingale::decimal(ruin->series_number);
    if (ruin->series_number <= UINT64_MAX) {
        found.series_in_64_bits = static_cast<std::uint64_t>(ruin->series_number);
    }
    found.capital = ruin->capital;
    found.line = ruin->line;
    return found;
}

}  // namespace plot_capital
