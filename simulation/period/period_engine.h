#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>

#include "simulation/blocks/block_kernel.h"
#include "simulation/blocks/block_simulation.h"
#include "simulation/blocks/block_walk.h"
#include "simulation/blocks/lost_series_in_block.h"
#include "simulation/period/loss_window_cursor.h"
#include "simulation/period/lost_series_table.h"
#include "simulation/period/period_replay.h"
#include "simulation/period/stream_period.h"
#include "simulation/series_simulation.h"
#include "simulation/series_tally.h"

namespace martingale {

// Room for the lost series of the stream's period, about one series in 1024 of its
// 1,074,791,487: twice that many. Only the part in use is ever touched.
inline constexpr std::size_t stream_loss_capacity = std::size_t{1} << 21;
using stream_loss_table = lost_series_table<stream_loss_capacity>;

// The simulation from initial_seed, a line at a time. It plays the first period in
// blocks, as play_series_in_blocks does, and notes in `table` where every lost series
// falls. Once the period's last draw is used it asks `closes` whether the series now
// start over; if so it replays the period from the table for ever, else it goes on
// playing blocks.
class period_engine {
public:
    period_engine(stream_loss_table& table, block_kernel book_blocks, period_test closes = period_closes)
        : table_{table},
          book_blocks_{book_blocks},
          closes_{closes},
          cursor_{table},
          lanes_{lanes_after(initial_seed)} {}

    // Plays up to the next series that reports, that one included, and reports it.
    template <class report_sink>
    void play_to_next_line(report_sink&& report) {
        bool reported = false;
        const auto reporting = [&](std::int32_t series_number, std::int32_t wins, std::int32_t losses,
                                   std::int32_t capital) {
            reported = true;
            report(series_number, wins, losses, capital);
        };
        while (!reported) {
            if (stage_ == stage::replay) {
                replay_to_next_line(tally_, cursor_, reporting);
            } else {
                play_batch(reporting);
            }
        }
    }

    bool replaying() const { return stage_ == stage::replay; }

private:
    enum class stage { first_period, replay, blocks };

    // Books whole blocks up to the next report or the period's end, then walks the block
    // in which the kernel stopped.
    template <class report_sink>
    void play_batch(report_sink& report) {
        const bool first_period = stage_ == stage::first_period;
        block_batch batch{.until_event = series_until_report(tally_), .lost_bets_carried = lost_bets_carried_};
        if (first_period) {
            // Every block ends a series, so the kernel stops within the period.
            batch.until_event = std::min(batch.until_event, blocks_left_);
            lossy_blocks_.count = 0;
            batch.lossy_blocks = &lossy_blocks_;
        }
        const std::uint64_t mask = book_blocks_(lanes_, batch);
        if (first_period) {
            for (std::size_t i = 0; i < lossy_blocks_.count; ++i) {
                const lossy_block& block = lossy_blocks_.blocks[i];
                note_losses(block.mask, block.lost_bets_carried, tally_.series_number + block.series_before);
            }
        }
        book_batch(tally_, batch);
        lost_bets_carried_ = batch.lost_bets_carried;

        if (first_period) {
            note_losses(mask, lost_bets_carried_, tally_.series_number);
        }
        std::uint64_t series_left = std::numeric_limits<std::uint64_t>::max();
        walk_block(mask, lost_bets_carried_, tally_, series_left, report);
        if (first_period) {
            blocks_left_ -= batch.blocks + 1;
            if (blocks_left_ == 0) {
                end_first_period();
            }
        }
    }

    void note_losses(std::uint64_t mask, unsigned lost_bets_carried, std::uint32_t first_series) {
        lost_series_in_block(mask, lost_bets_carried, [&](std::uint32_t i) { table_.add(first_series + i); });
    }

    void end_first_period() {
        // The generator's state once the draws of the blocks played, the period's, are used.
        const std::uint32_t state = random_source::step_of(draws_per_period).apply(initial_seed);
        const bool starts_over = closes_(state, lost_bets_carried_);
        // The first period's series are numbered from 0, so their count is the next number.
        const bool table_fit = table_.close(tally_.series_number);
        if (starts_over && table_fit) {
            cursor_ = loss_window_cursor<stream_loss_capacity>{table_};
            stage_ = stage::replay;
        } else {
            stage_ = stage::blocks;
        }
    }

    stream_loss_table& table_;
    block_kernel book_blocks_;
    period_test closes_;
    loss_window_cursor<stream_loss_capacity> cursor_;  // set at the period's start once the table is full
    stage stage_ = stage::first_period;
    series_tally tally_;
    draw_lanes lanes_;
    unsigned lost_bets_carried_ = 0;
    std::uint64_t blocks_left_ = blocks_per_period;  // of the first period
    lossy_block_log lossy_blocks_;
};

}  // namespace martingale
