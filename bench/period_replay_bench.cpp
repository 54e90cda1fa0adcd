// The replay's cost per line in memory, past the first period, over the table of the
// generator's real period: counting a window's lost series with the cursor, one window
// and two at a time (and, beside it, passing them one after another), replaying a line
// into a sink that only counts, a replayed line written by the program's writer into the
// 512-byte output buffer over a sink that discards what it is given, and the period
// engine's whole step with that writer, into nothing and through the system to
// /dev/null: to its next line, and the program's step of several lines; and a stride of
// lines K apart, each started at its place from the period's coarse index and written as
// martingale-lines --every K writes it.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <span>
#include <vector>

#include "reporting/output_sink.h"
#include "reporting/output_stream.h"
#include "reporting/progress_line_odometer.h"
#include "reporting/progress_line_writer.h"
#include "simulation/blocks/block_engine.h"
#include "simulation/kernels/block_kernel_choice.h"
#include "simulation/period/period_engine.h"
#include "simulation/period/period_loss_index.h"
#include "simulation/period/period_replay.h"
#include "simulation/period/place_of_line.h"
#include "tests/support/recorded_reports.h"

namespace martingale {
namespace {

struct discarding_sink final : output_sink {
    bool write_buffer(std::span<const char>) override { return true; }
};

// A sink that hands every buffer to the system, to /dev/null: the system call's own
// cost and what it leaves behind in the processor's caches and predictors, with none of
// the work of a pipe or a file.
struct null_device_sink final : output_sink {
    int fd = open("/dev/null", O_WRONLY | O_CLOEXEC);
    ~null_device_sink() { close(fd); }
    bool write_buffer(std::span<const char> text) override {
        return write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    }
};

// The table of the period's lost series from seed 1, played once.
const lost_series_table& period_table() {
    static std::vector<std::uint16_t> storage(period_loss_capacity);
    static const lost_series_table table = [] {
        lost_series_table made{storage};
        block_engine blocks{initial_seed, fastest_block_kernel().book_blocks};
        series_tally tally;
        std::uint64_t series_left = series_per_period;
        while (series_left > 0) {
            blocks.play_batch(
                tally, series_left, [&](std::uint32_t series_number) { made.add(series_number); }, counted_reports{});
        }
        made.finish(static_cast<std::uint32_t>(series_per_period));
        return made;
    }();
    return table;
}

void window_count(benchmark::State& state) {
    loss_window_cursor cursor{period_table()};
    for (auto _ : state) {
        benchmark::DoNotOptimize(cursor.count_losses(report_interval));
    }
    state.SetItemsProcessed(state.iterations());
}

// Two windows at a time, as the program's step counts them: per window.
void window_pair_count(benchmark::State& state) {
    loss_window_cursor cursor{period_table()};
    for (auto _ : state) {
        benchmark::DoNotOptimize(cursor.count_losses_of_two(report_interval));
    }
    state.SetItemsProcessed(state.iterations() * 2);
}

// The windows of report_interval series counted by passing their lost series one after
// another, each told from its position kept as the cursor tells it.
void window_count_one_loss_at_a_time(benchmark::State& state) {
    const lost_series_table& table = period_table();
    std::uint32_t next = 0;
    std::uint32_t offset = 0;
    for (auto _ : state) {
        if (table.period_series() - offset <= report_interval + 1) {
            // Start over a period on: wrapping is the cursor's business, not this walk's.
            next = 0;
            offset = 0;
        }
        const std::uint32_t end = offset + report_interval;
        std::uint32_t losses = 0;
        for (; next < table.loss_count() && lies_before(*table.low_positions_from(next), end); ++losses) {
            ++next;
        }
        offset = end;
        benchmark::DoNotOptimize(losses);
    }
    state.SetItemsProcessed(state.iterations());
}

void replayed_line(benchmark::State& state) {
    loss_window_cursor cursor{period_table()};
    series_tally tally{.series_since_report = 1};
    counted_reports reports;
    for (auto _ : state) {
        replay_to_next_line(tally, cursor, reports);
        benchmark::DoNotOptimize(tally);
    }
    state.SetItemsProcessed(state.iterations());
}

void replayed_line_written(benchmark::State& state) {
    loss_window_cursor cursor{period_table()};
    series_tally tally{.series_since_report = 1};
    discarding_sink sink;
    output_stream out{sink};
    progress_line_odometer odometer;
    const progress_line_writer writer{out, odometer};
    for (auto _ : state) {
        replay_to_next_line(tally, cursor, writer);
    }
    if (!out.good()) {
        state.SkipWithError("the stream failed");
    }
    state.SetItemsProcessed(state.iterations());
}

// The period engine, past its first period.
period_engine& replaying_engine() {
    static std::vector<std::uint16_t> storage(period_loss_capacity);
    static period_engine engine{storage, fastest_block_kernel().book_blocks};
    while (!engine.replaying()) {
        engine.play_to_next_line(counted_reports{});
    }
    return engine;
}

// The period engine's lines into the writer: one line a call (play_to_next_line), or the
// program's step, period_engine::replay_step_lines lines a call (play_on); per line.
template <class sink_type, bool whole_step>
void engine_lines_written(benchmark::State& state) {
    period_engine& engine = replaying_engine();
    sink_type sink;
    output_stream out{sink};
    progress_line_odometer odometer;
    const progress_line_writer writer{out, odometer};
    for (auto _ : state) {
        if constexpr (whole_step) {
            engine.play_on(writer);
        } else {
            engine.play_to_next_line(writer);
        }
    }
    if (!out.good()) {
        state.SkipWithError("the stream failed");
    }
    state.SetItemsProcessed(state.iterations() * (whole_step ? period_engine::replay_step_lines : 1));
}

// Lines 1, 1 + K, 1 + 2K, ...: each placed from the index and replayed into the writer.
void strided_line_written(benchmark::State& state) {
    static const period_loss_index index{period_table()};
    const auto every = static_cast<std::uint64_t>(state.range(0));
    discarding_sink sink;
    output_stream out{sink};
    progress_line_odometer odometer;
    const progress_line_writer writer{out, odometer};
    std::uint64_t line = 1;
    for (auto _ : state) {
        stream_place place = place_of_line(index, line);
        replay_to_next_line(place.tally, place.cursor, writer);
        line += every;
    }
    if (!out.good()) {
        state.SkipWithError("the stream failed");
    }
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK(window_count);
BENCHMARK(window_pair_count);
BENCHMARK(window_count_one_loss_at_a_time);
BENCHMARK(replayed_line);
BENCHMARK(replayed_line_written);
BENCHMARK(engine_lines_written<discarding_sink, false>)->Name("engine_line_written");
BENCHMARK(engine_lines_written<null_device_sink, false>)->Name("engine_line_written_to_dev_null");
BENCHMARK(engine_lines_written<discarding_sink, true>)->Name("engine_step_written");
BENCHMARK(engine_lines_written<null_device_sink, true>)->Name("engine_step_written_to_dev_null");
BENCHMARK(strided_line_written)->Arg(2)->Arg(1'000)->Arg(1'000'000)->Arg(1'000'000'000)->Arg(1'000'000'000'000);

}  // namespace
}  // namespace martingale

BENCHMARK_MAIN();
