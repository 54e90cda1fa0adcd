#pragma once

#include <cstdint>

#include "simulation/period/loss_group_count.h"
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
        if (series < period - offset_) {
            // The usual window, inside what is left of the period: no division.
            offset_ += series;
            return pass_losses_before(offset_);
        }
        // Every whole period from here comes back here, past all of its losses.
        std::uint32_t losses = series / period * table_->loss_count();
        std::uint32_t rest = series % period;
        if (rest >= period - offset_) {
            losses += table_->loss_count() - next_;
            rest -= period - offset_;
            restart();
        }
        const std::uint32_t end = offset_ + rest;  // inside the period
        losses += pass_losses_before(end);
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

    // Moves the next lost series to the first one at or after `end`, inside the period,
    // and returns how many it passed. Rather than one lost series after another, a
    // window's losses are counted loss_group at a time, so that the usual window of some
    // ten losses takes one pass. Only the period's last loss_group lost series are passed one
    // by one.
    constexpr std::uint32_t pass_losses_before(std::uint32_t end) {
        std::uint32_t passed = 0;
        while (next_position_ < end) {
            if (table_->loss_count() - next_ > loss_group) {
                const std::uint32_t room = end - next_position_;  // from the next lost series on
                const losses_inside group = count_group(table_->gaps_from(next_ + 1), room);
                const std::uint32_t inside = group.count;
                const std::uint32_t reach_inside = group.reach;
                // The lost series `inside` further on is the window's last so far; it is
                // passed below, or in the next pass when all loss_group were inside.
                next_ += inside;
                next_position_ += reach_inside;
                passed += inside;
                if (inside == loss_group) {
                    continue;
                }
            }
            step_to_next_loss();
            ++passed;
        }
        return passed;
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
