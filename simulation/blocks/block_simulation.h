#pragma once

#include <algorithm>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "simulation/blocks/block_batch.h"
#include "simulation/blocks/block_walk.h"
#include "simulation/blocks/draw_lanes.h"
#include "simulation/kernels/block_kernel.h"
#include "simulation/series_simulation.h"

namespace martingale {

// Adds the series of the whole blocks in `batch` to the tally; returns how many there were.
constexpr std::uint32_t book_batch(series_tally& tally, const block_batch& batch) {
    const std::uint32_t series = batch.wins + batch.losses;
    add_results(tally, batch.wins, batch.losses);
    tally.series_number += series;
    tally.series_since_report += series;
    return series;
}

// A recorder of lost series for a block engine that is not asked where they fall.
struct no_loss_recorder {
    void operator()(std::uint64_t, unsigned, std::uint32_t) const {}
};

// Plays the series that follow a generator state a block of 64 draws at a time, with
// the same tallies and reports as play_series_one_by_one. The kernel books whole blocks
// in one step; the block in which a series reports or the series asked for run out is
// walked series by series.
class block_engine {
public:
    block_engine(std::uint32_t state, block_kernel book_blocks)
        : lanes_{lanes_after(state)}, book_blocks_{book_blocks} {}

    // Plays up to the next series that reports or the last of `series_left`, at least
    // one, and counts series_left down. The block in which it stops is walked to the
    // end, or to the last of series_left; returns the bets walked there, 64 for all.
    // record_losses(mask, lost_bets_carried, series_number) is told of every booked block
    // that loses a series, and of the walked block: its mask, the lost bets carried into
    // it and the number of its first series.
    template <class loss_recorder, class report_sink>
    unsigned play_batch(series_tally& tally, std::uint64_t& series_left, loss_recorder&& record_losses,
                        report_sink&& report) {
        constexpr bool recording = !std::same_as<std::remove_cvref_t<loss_recorder>, no_loss_recorder>;
        block_batch batch{.until_event = std::min<std::uint64_t>(series_until_report(tally), series_left),
                          .lost_bets_carried = lost_bets_carried_};
        lossy_block_log lossy_blocks;
        if constexpr (recording) {
            batch.lossy_blocks = &lossy_blocks;
        }
        const std::uint64_t mask = book_blocks_(lanes_, batch);
        if constexpr (recording) {
            for (std::size_t i = 0; i < lossy_blocks.count; ++i) {
                const lossy_block& block = lossy_blocks.blocks[i];
                record_losses(block.mask, block.lost_bets_carried, tally.series_number + block.series_before);
            }
            record_losses(mask, batch.lost_bets_carried, tally.series_number + batch.wins + batch.losses);
        }
        series_left -= book_batch(tally, batch);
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
    if (series_count == 0) {
        return;
    }
    block_engine engine{source.state(), book_blocks};
    unsigned bets = 0;
    while (series_count != 0) {
        bets = engine.play_batch(tally, series_count, no_loss_recorder{}, report);
    }
    source.advance((engine.blocks_drawn() - 1) * draws_per_block + bets);
}

}  // namespace martingale
