#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "simulation/blocks/block_batch.h"
#include "simulation/blocks/block_walk.h"
#include "simulation/blocks/draw_lanes.h"
#include "simulation/blocks/lost_series_in_block.h"
#include "simulation/kernels/block_kernel.h"
#include "simulation/series_simulation.h"

namespace martingale {

// Plays the series that follow a generator state a block of 64 draws at a time, with
// the same tallies and reports as play_series_one_by_one. The kernel books whole blocks
// in one step; the block in which a series reports or the series asked for run out is
// walked series by series.
class block_engine {
public:
    block_engine(std::uint32_t state, block_kernel book_blocks)
        : lanes_{lanes_after(state)}, book_blocks_{book_blocks} {}

    // Plays up to the next series that reports or the last of `series_left`, at least
    // one, and counts series_left down. The block in which it stops is walked to its
    // end or to the last of series_left; returns the bets walked there, 64 for all.
    // Tells record_loss(series_number) of every lost series of the blocks drawn, unless
    // it is nullptr.
    template <class loss_recorder, class report_sink>
    unsigned play_batch(series_tally& tally, std::uint64_t& series_left, loss_recorder&& record_loss,
                        report_sink&& report) {
        block_batch batch{.until_event = std::min<std::uint64_t>(series_until_report(tally), series_left),
                          .lost_bets_carried = lost_bets_carried_};
        lossy_block_log lossy_blocks;
        constexpr bool recording = !std::is_null_pointer_v<std::remove_cvref_t<loss_recorder>>;
        if constexpr (recording) {
            batch.lossy_blocks = &lossy_blocks;
        }
        const std::uint64_t mask = book_blocks_(lanes_, batch);
        const std::uint32_t series = batch.wins + batch.losses;
        if constexpr (recording) {
            const auto record_block = [&](std::uint64_t block_mask, unsigned carried, std::uint32_t first_series) {
                lost_series_in_block(block_mask, carried, [&](std::uint32_t i) { record_loss(first_series + i); });
            };
            for (std::size_t i = 0; i < lossy_blocks.count; ++i) {
                const lossy_block& block = lossy_blocks.blocks[i];
                record_block(block.mask, block.lost_bets_carried, tally.series_number + block.series_before);
            }
            record_block(mask, batch.lost_bets_carried, tally.series_number + series);
        }
        // The whole blocks' series go into the tally at once.
        add_results(tally, batch.wins, batch.losses);
        tally.series_number += series;
        tally.series_since_report += series;
        series_left -= series;
        blocks_drawn_ += batch.blocks + 1;
        lost_bets_carried_ = batch.lost_bets_carried;
        return walk_block(mask, lost_bets_carried_, tally, series_left, report);
    }

    // The lanes of the block after the last one drawn.
    const draw_lanes& lanes() const { return lanes_; }
    std::uint64_t blocks_drawn() const { return blocks_drawn_; }

private:
    draw_lanes lanes_;
    block_kernel book_blocks_;
    unsigned lost_bets_carried_ = 0;  // lost bets of the series in progress, 0 to 9
    std::uint64_t blocks_drawn_ = 0;
};

// Plays `series_count` series exactly as play_series_one_by_one does, with the same
// tallies, reports and final generator state, but a block at a time.
template <class report_sink>
void play_series_in_blocks(series_tally& tally, random_source& source, std::uint64_t series_count,
                           block_kernel book_blocks, report_sink&& report) {
    block_engine engine{source.state(), book_blocks};
    unsigned bets_walked = draws_per_block;  // of the last block drawn, the whole when none is
    while (series_count != 0) {
        bets_walked = engine.play_batch(tally, series_count, nullptr, report);
    }
    source.advance(engine.blocks_drawn() * draws_per_block - (draws_per_block - bets_walked));
}

}  // namespace martingale
