#pragma once

#include <algorithm>
#include <cstdint>

#include "simulation/blocks/block_batch.h"
#include "simulation/blocks/block_kernel.h"
#include "simulation/blocks/block_walk.h"
#include "simulation/blocks/draw_lanes.h"
#include "simulation/series_simulation.h"

namespace martingale {

// Series to play until the next one that reports, that one included. record_series
// keeps series_since_report within 0..report_interval.
constexpr std::uint32_t series_until_report(const series_tally& tally) {
    return report_interval + 1 - tally.series_since_report;
}

// Adds the series of the whole blocks in `batch` to the tally; returns how many there were.
constexpr std::uint32_t book_batch(series_tally& tally, const block_batch& batch) {
    const std::uint32_t series = batch.wins + batch.losses;
    add_results(tally, batch.wins, batch.losses);
    tally.series_number += series;
    tally.series_since_report += series;
    return series;
}

// Plays `series_count` series exactly as play_series_one_by_one does, with the same
// tallies, reports and final generator state, but a block of 64 draws at a time. The
// kernel books whole blocks in one step; the block in which a series reports or the
// count runs out is walked series by series.
template <class report_sink>
void play_series_in_blocks(series_tally& tally, random_source& source, std::uint64_t series_count,
                           block_kernel book_blocks, report_sink&& report) {
    if (series_count == 0) {
        return;
    }
    draw_lanes lanes = lanes_after(source.state());
    std::uint64_t series_left = series_count;
    std::uint64_t blocks_played = 0;
    block_batch batch;
    for (;;) {
        batch.until_event = std::min<std::uint64_t>(series_until_report(tally), series_left);
        const std::uint64_t mask = book_blocks(lanes, batch);

        series_left -= book_batch(tally, batch);
        blocks_played += batch.blocks;
        batch = {.lost_bets_carried = batch.lost_bets_carried};

        const unsigned bets = walk_block(mask, batch.lost_bets_carried, tally, series_left, report);
        if (series_left == 0) {
            source.advance(blocks_played * draws_per_block + bets);
            return;
        }
        blocks_played += 1;
    }
}

}  // namespace martingale
