#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>

#include "reporting/vocabulary/simulation_constants.h"
#include "simulation/blocks/block_engine.h"
#include "simulation/period/loss_window_cursor.h"
#include "simulation/period/lost_series_table.h"
#include "simulation/period/period_replay.h"
#include "simulation/period/stream_place.h"
#include "simulation/series_simulation.h"
#include "simulation/series_tally.h"

namespace martingale {

// Room for the lost series of the generator's period, about one series in 1024 of its
// 1,074,791,487: twice that many. Only the part in use is ever touched.
inline constexpr std::size_t period_loss_capacity = std::size_t{1} << 21;

// The simulation from initial_seed, a line at a time. It plays the first period's
// series with the block engine and notes in a table, over `table_storage`, where every
// lost series falls. Then, if the series start over and the table holds the whole
// period, it replays the period from the table for ever; else it goes on playing blocks.
// Once it replays, it can also go on from any other place in the stream (start_at).
class period_engine {
public:
    period_engine(std::span<std::uint16_t> table_storage, block_kernel book_blocks,
                  std::uint64_t period_series = series_per_period)
        : table_{table_storage}, cursor_{table_}, blocks_{initial_seed, book_blocks}, series_left_{period_series} {}

    // Plays up to the next series that reports and reports it. Played in blocks, the
    // block of that series is played to its end.
    template <class report_sink>
    void play_to_next_line(report_sink&& report) {
        bool reported = false;
        const auto reporting = [&](const progress_line& line) {
            reported = true;
            report(line);
        };
        const auto note_loss = [this](std::uint32_t series_number) { table_.add(series_number); };
        while (!reported && stage_ == stage::first_period) {
            const unsigned bets = blocks_.play_batch(tally_, series_left_, note_loss, reporting);
            if (series_left_ == 0) {
                end_first_period(bets);
            }
        }
        while (!reported && stage_ == stage::blocks) {
            blocks_.play_batch(tally_, series_left_, nullptr, reporting);
        }
        if (!reported) {
            replay_to_next_line(tally_, cursor_, report);
        }
    }

    // The lines that play_on makes a call once replaying: pairs of lines, each pair's
    // windows counted together (replay_two_lines), several pairs a call so that the
    // engine's state is taken into registers and put back once for all of them.
    static constexpr unsigned replay_step_pairs = 4;
    static constexpr unsigned replay_step_lines = 2 * replay_step_pairs;

    // Plays on to the next line as play_to_next_line does; once replaying, to the next
    // replay_step_lines lines.
    template <class report_sink>
    void play_on(report_sink&& report) {
        if (stage_ == stage::replay) {
            // In copies of this call's own, which stay in registers while the lines are
            // written, rather than in the engine, which the writer might change.
            series_tally tally = tally_;
            loss_window_cursor cursor = cursor_;
            for (unsigned pair = 0; pair < replay_step_pairs; ++pair) {
                replay_two_lines(tally, cursor, report);
            }
            tally_ = tally;
            cursor_ = cursor;
        } else {
            play_to_next_line(report);
        }
    }

    bool replaying() const { return stage_ == stage::replay; }

    // Plays the rest of the first period, reporting none of its lines, and returns
    // whether the replay has been proven.
    bool play_first_period() {
        while (stage_ == stage::first_period) {
            play_to_next_line([](const progress_line&) {});
        }
        return replaying();
    }

    // The table of the first period's lost series, fit for use once replaying.
    const lost_series_table& table() const { return table_; }

    // Goes on from `place`, made from this engine's table, with the line after it; only
    // once replaying.
    void start_at(const stream_place& place) {
        tally_ = place.tally;
        cursor_ = place.cursor;
    }

private:
    enum class stage { first_period, replay, blocks };

    void end_first_period(unsigned bets_in_last_block) {
        // The draws start over where the kernel's lanes are back at the seed's; the series
        // start over with them when the period's last series ends a block, so that none
        // is in progress.
        const bool starts_over = bets_in_last_block == draws_per_block && blocks_.lanes() == lanes_after(initial_seed);
        // The first period's series are numbered from 0, so their count is the next number.
        const bool table_whole = table_.finish(tally_.series_number);
        if (starts_over && table_whole) {
            stage_ = stage::replay;
        } else {
            series_left_ = std::numeric_limits<std::uint64_t>::max();
            stage_ = stage::blocks;
        }
    }

    lost_series_table table_;
    loss_window_cursor cursor_;  // at the period's start until the replay moves it
    block_engine blocks_;
    std::uint64_t series_left_;  // of the first period, then of the block engine's run
    stage stage_ = stage::first_period;
    series_tally tally_;
};

}  // namespace martingale
