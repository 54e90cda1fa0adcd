#pragma once

#include <cstdint>

#include "simulation/period/lost_series_table.h"

namespace martingale {

// A place in a period that repeats for ever, moved window by window: each move counts
// the lost series of the next window from a table of the period's losses, wrapping past
// the period's end as often as the window asks. The place stays inside the period and
// whole periods are counted modulo 2^32, so the counts are exact however far it goes.
class loss_window_cursor {
public:
    // At the start of the period of `table`, which must be fit for use.
    constexpr explicit loss_window_cursor(const lost_series_table& table) : table_{&table} { restart(); }

    // Moves past the next `series` series and returns how many of them are lost, modulo 2^32.
    constexpr std::uint32_t count_losses(std::uint32_t series) {
        const std::uint32_t period = table_->period_series();
        // Every whole period from here comes back here, past all of its losses.
        std::uint32_t losses = series / period * table_->loss_count();
        std::uint32_t rest = series % period;
        if (rest >= period - offset_) {
            losses += table_->loss_count() - next_;
            rest -= period - offset_;
            restart();
        }
        const std::uint32_t end = offset_ + rest;  // inside the period
        for (; next_position_ < end; ++losses) {
            step_to_next_loss();
        }
        offset_ = end;
        return losses;
    }

    // Series of the period before the place, less than its length.
    constexpr std::uint32_t offset() const { return offset_; }

private:
    constexpr void restart() {
        offset_ = 0;
        next_ = 0;
        next_position_ = table_->loss_count() != 0 ? table_->gap(0) : table_->period_series();
    }

    constexpr void step_to_next_loss() {
        ++next_;
        next_position_ = next_ < table_->loss_count() ? next_position_ + table_->gap(next_) : table_->period_series();
    }

    const lost_series_table* table_;
    std::uint32_t offset_ = 0;
    std::uint32_t next_ = 0;           // index of the first lost series at or after offset_
    std::uint32_t next_position_ = 0;  // its position, or the period's length when none is left
};

}  // namespace martingale
