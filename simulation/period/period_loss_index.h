#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "simulation/period/loss_group_count.h"
#include "simulation/period/loss_window_cursor.h"
#include "simulation/period/lost_series_positions.h"
#include "simulation/period/lost_series_table.h"

namespace martingale {

// Series of the period between two entries of the coarse index: one group window, so
// that from an entry the cursor counts the rest of the way to any place in one pass.
inline constexpr std::uint32_t loss_index_stride = widest_group_window;

// A coarse index of a period's losses: for every loss_index_stride-th series of the
// period, how many lost series come before it. A place anywhere in the period then costs
// one lookup and a count over less than one stride, never a walk of the table from the
// period's start: some 32 lost series, two groups of the cursor.
class period_loss_index {
public:
    // Over `table`, which must be fit for use and outlive the index.
    explicit period_loss_index(const lost_series_table& table)
        : table_{&table}, losses_before_entry_((table.period_series() - 1) / loss_index_stride + 1) {
        std::uint32_t filled = 0;
        for_each_lost_series(table, [&](std::uint32_t index, std::uint32_t position) {
            // The entries up to this lost series' place have no lost series between them and it.
            for (; filled <= position / loss_index_stride; ++filled) {
                losses_before_entry_[filled] = index;
            }
        });
        for (; filled < losses_before_entry_.size(); ++filled) {
            losses_before_entry_[filled] = table.loss_count();
        }
    }

    // A cursor at series `offset` of the period (less than its length); `losses_before`
    // is set to the number of lost series of the period before it.
    loss_window_cursor cursor_at(std::uint32_t offset, std::uint32_t& losses_before) const {
        const std::uint32_t entry = offset / loss_index_stride;
        loss_window_cursor cursor{*table_, entry * loss_index_stride, losses_before_entry_[entry]};
        losses_before = losses_before_entry_[entry] + cursor.count_losses(offset % loss_index_stride);
        return cursor;
    }

    const lost_series_table& table() const { return *table_; }

    // The index's entries, one for every loss_index_stride-th series from the period's start,
    // and the lost series before entry `entry`'s first series; an entry past the last throws
    // std::out_of_range.
    std::size_t entry_count() const { return losses_before_entry_.size(); }
    std::uint32_t losses_before_entry(std::size_t entry) const { return losses_before_entry_.at(entry); }

private:
    const lost_series_table* table_;
    std::vector<std::uint32_t> losses_before_entry_;
};

}  // namespace martingale
