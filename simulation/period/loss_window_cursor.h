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
    // The lost series of two windows, one after the other.
    struct window_pair {
        std::uint32_t first = 0;
        std::uint32_t second = 0;
    };

    // At the start of the period of `table`, which must be fit for use.
    constexpr explicit loss_window_cursor(const lost_series_table& table) : table_{&table} {}
    // At series `offset` of the period, less than its length, where `next` is the index
    // of the first lost series at or after it (the number of lost series before it).
    constexpr loss_window_cursor(const lost_series_table& table, std::uint32_t offset, std::uint32_t next)
        : table_{&table}, offset_{offset}, next_{next} {}

    // Moves past the next `series` series and returns how many of them are lost, modulo 2^32.
    constexpr std::uint32_t count_losses(std::uint32_t series) {
        const std::uint32_t period = table_->period_series();
        if (series < period - offset_) {
            // The usual window, inside what is left of the period: no division.
            return move_inside_period(series);
        }
        // Every whole period from here comes back here, past all of its losses.
        std::uint32_t losses = series / period * table_->loss_count();
        std::uint32_t rest = series % period;
        if (rest >= period - offset_) {
            losses += table_->loss_count() - next_;
            rest -= period - offset_;
            offset_ = 0;
            next_ = 0;
        }
        return losses + move_inside_period(rest);
    }

    // Moves past two windows of `series` series each, one after the other, and returns
    // how many of each window's series are lost, as two calls of count_losses would.
    // Two windows of the usual size are counted in one pass over the wide_loss_group lost
    // series that follow the place: every lost series of both lies at most
    // widest_group_window before the second's end. When the pass finds all of them
    // before that end, the windows may hold more, and they are counted one after the
    // other; so are two that pass the period's end, for all of the period's lost series
    // left lie before the second's end.
    constexpr window_pair count_losses_of_two(std::uint32_t series) {
        if (series <= widest_group_window / 2 && table_->loss_count() - next_ >= wide_loss_group) {
            const std::uint16_t* const low_positions = table_->low_positions_from(next_);
            const std::uint32_t first_end = offset_ + series;
            const std::uint32_t second_end = first_end + series;
            const std::uint32_t before_first = count_wide_group(low_positions, first_end);
            const std::uint32_t before_second = count_wide_group(low_positions, second_end);
            if (before_second < wide_loss_group) {
                next_ += before_second;
                offset_ = second_end;
                return {before_first, before_second - before_first};
            }
        }
        const std::uint32_t first = count_losses(series);
        return {first, count_losses(series)};
    }

    // Series of the period before the place, less than its length.
    constexpr std::uint32_t offset() const { return offset_; }

private:
    // Moves the place `series` on, to a place still inside the period, and returns how
    // many lost series it passed. A long move goes in windows of widest_group_window.
    constexpr std::uint32_t move_inside_period(std::uint32_t series) {
        const std::uint32_t first = next_;
        const std::uint32_t end = offset_ + series;
        while (end - offset_ > widest_group_window) {
            offset_ += widest_group_window;
            pass_losses_before(offset_);
        }
        offset_ = end;
        pass_losses_before(end);
        return next_ - first;
    }

    // Moves the next lost series to the first one at or after `end`, which lies at most
    // widest_group_window past the first one at or after the place. Rather than one lost
    // series after another, they are counted loss_group at a time, so that the usual
    // window of some ten losses takes one pass; only the period's last loss_group - 1
    // lost series are passed one by one.
    constexpr void pass_losses_before(std::uint32_t end) {
        const std::uint32_t count = table_->loss_count();
        while (count - next_ >= loss_group) {
            const std::uint32_t before = count_group(table_->low_positions_from(next_), end);
            next_ += before;
            if (before < loss_group) {
                return;
            }
        }
        while (next_ < count && lies_before(*table_->low_positions_from(next_), end)) {
            ++next_;
        }
    }

    const lost_series_table* table_;
    std::uint32_t offset_ = 0;
    std::uint32_t next_ = 0;  // index of the first lost series at or after offset_
};

}  // namespace martingale
