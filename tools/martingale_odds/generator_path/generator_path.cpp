#include "martingale_odds/generator_path/generator_path.h"

#include <memory>
#include <utility>

#include "simulation/kernels/block_kernel_choice.h"
#include "simulation/period/period_engine.h"

namespace martingale::odds {

std::optional<generator_path> generator_path::played() {
    // The table's storage is needed only while the finder gathers the record lows.
    const auto storage = std::make_unique<std::uint16_t[]>(period_loss_capacity);
    period_engine engine{std::span<std::uint16_t>{storage.get(), period_loss_capacity},
                         fastest_block_kernel().book_blocks};
    if (!engine.play_first_period()) {
        return std::nullopt;
    }
    return generator_path{bankroll_ruin_finder{engine.table()}};
}

std::optional<wide_series_number> generator_path::drawdown_ruin_series(std::uint64_t bankroll) const {
    const std::optional<bankroll_ruin> ruin = finder_.ruin_of(bankroll);
    if (!ruin) {
        return std::nullopt;
    }
    return ruin->series_number + 1;
}

std::optional<wide_series_number> generator_path::cover_ruin_series(std::uint64_t bankroll, unsigned bets) const {
    if (bets >= 63) {
        return std::nullopt;
    }
    const std::uint64_t series_stake = (std::uint64_t{1} << bets) - 1;
    if (bankroll < series_stake) {
        return std::nullopt;
    }
    return drawdown_ruin_series(bankroll - series_stake + 1);
}

}  // namespace martingale::odds
