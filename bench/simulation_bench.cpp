// Series per second of the one-by-one loop and of every block kernel, and the
// whole program's time to print its first lines into a pipe, beside the same
// program built with the one-by-one loop.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "simulation/blocks/block_engine.h"
#include "simulation/kernels/block_kernel_choice.h"
#include "simulation/period/period_engine.h"
#include "tests/support/child_process.h"
#include "tests/support/recorded_reports.h"
#include "tests/support/supported_block_kernels.h"

namespace martingale {
namespace {

// Times the simulation at three levels: playing a number of series in memory, playing a whole
// first period, and running a built program until enough of its lines have come through a pipe.
// The one-by-one loop and the block kernels share one timing body, which takes the way of playing
// as a callable, so that their rates differ only by that callable. Items are series in the first
// level and lines in the other two. The benchmarks are registered at run time, before the library
// runs them, because the list of kernels comes from a call.
template <class play>
void bench_series(benchmark::State& state, play&& play_series) {
    const auto series = static_cast<std::uint64_t>(state.range(0));
    for (auto _ : state) {
        // Seeded afresh in each iteration, so that all of them play the same series.
        random_source source;
        source.seed(initial_seed);
        series_tally tally;
        counted_reports reports;
        play_series(tally, source, series, reports);
        benchmark::DoNotOptimize(tally);
        benchmark::DoNotOptimize(reports.count);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void one_by_one(benchmark::State& state) {
    bench_series(state, [](series_tally& tally, random_source& source, std::uint64_t series, counted_reports& reports) {
        play_series_one_by_one(tally, source, series, reports);
    });
}

void in_blocks(benchmark::State& state, named_block_kernel kernel) {
    bench_series(state,
                 [kernel](series_tally& tally, random_source& source, std::uint64_t series, counted_reports& reports) {
                     play_series_in_blocks(tally, source, series, kernel.book_blocks, reports);
                 });
}

// The program's first period, line by line as the program plays it, noting where its
// series are lost, until the engine replays: what the first 107,479 lines cost.
void first_period(benchmark::State& state, named_block_kernel kernel) {
    std::uint64_t lines = 0;
    for (auto _ : state) {
        // A new table and engine for each iteration: an engine that already replays would skip the
        // loop below. Allocating and zeroing the table is therefore timed too.
        std::vector<std::uint16_t> table_storage(period_loss_capacity);
        period_engine engine{table_storage, kernel.book_blocks};
        counted_reports reports;
        while (!engine.replaying()) {
            engine.play_to_next_line(reports);
        }
        lines += reports.count;
        benchmark::DoNotOptimize(reports.count);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(lines));
}

// Starts `program`, reads its output from a pipe until `lines` lines have come, then
// stops it.
void first_lines(benchmark::State& state, const std::string& program) {
    const auto lines = state.range(0);
    for (auto _ : state) {
        int ends[2];
        if (pipe2(ends, O_CLOEXEC) != 0) {
            state.SkipWithError("pipe failed");
            return;
        }
        child_process child{program, {}, {}, ends[1], STDERR_FILENO};
        // Were this copy of the writing end left open, read() would wait for ever, and not return
        // 0, once the program had ended.
        close(ends[1]);
        std::int64_t seen = 0;
        char chunk[65536];
        // The count is tested before each read, so no read follows the last line wanted. The last
        // chunk may bring more lines than that; the rate counts only those asked for.
        for (ssize_t n; seen < lines && (n = read(ends[0], chunk, sizeof chunk)) > 0;) {
            for (ssize_t i = 0; i < n; ++i) {
                seen += chunk[i] == '\n';
            }
        }
        close(ends[0]);
        child.stop(SIGKILL);
        // Tested after the pipe is closed and the child stopped, so that the early return leaves
        // neither behind.
        if (seen < lines) {
            state.SkipWithError("the program stopped early");
            return;
        }
    }
    state.SetItemsProcessed(state.iterations() * lines);
}

void register_benchmarks() {
    constexpr std::int64_t smoke_series = 1'000'000;
    constexpr std::int64_t full_series = 100'000'000;
    benchmark::RegisterBenchmark("series/one_by_one", one_by_one)->Arg(smoke_series)->Arg(full_series);
    for (const named_block_kernel& kernel : supported_block_kernels()) {
        benchmark::RegisterBenchmark((std::string("series/blocks_") + kernel.name).c_str(), in_blocks, kernel)
            ->Arg(smoke_series)
            ->Arg(full_series);
        benchmark::RegisterBenchmark((std::string("period/first_period_") + kernel.name).c_str(), first_period, kernel)
            ->Unit(benchmark::kMillisecond);
    }
    constexpr std::int64_t smoke_lines = 100;
    constexpr std::int64_t full_lines = 100'000;
    for (const auto& [name, program] : {std::pair{"program/one_by_one", MARTINGALE_ONE_BY_ONE_PROGRAM},
                                        std::pair{"program/martingale", MARTINGALE_PROGRAM}}) {
        // Real time, because the work is done in the child: this process's CPU time would leave it
        // out.
        benchmark::RegisterBenchmark(name, first_lines, std::string(program))
            ->Arg(smoke_lines)
            ->Arg(full_lines)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    }
}

}  // namespace
}  // namespace martingale

int main(int argc, char** argv) {
    martingale::register_benchmarks();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}
