// Progress lines per second, in memory, over the program's own lines past its first
// period: the parts of writing a line on their own (its characters formatted afresh, and
// written by the odometer from the line before, both into a fixed array), and whole
// lines written into the 512-byte output buffer over a sink that discards what it is
// given: by the stream's formatted insertion (the definition), and by the program's
// writer, in place in the buffer, the lines that cross its end included.
#include <benchmark/benchmark.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "reporting/output_sink.h"
#include "reporting/output_stream.h"
#include "reporting/progress_line_odometer.h"
#include "reporting/progress_line_writer.h"
#include "reporting/vocabulary/progress_line.h"
#include "simulation/kernels/block_kernel_choice.h"
#include "simulation/period/period_engine.h"
#include "tests/support/progress_line_afresh.h"

namespace martingale {
namespace {

struct discarding_sink final : output_sink {
    bool write_buffer(std::span<const char>) override { return true; }
};

// The program's 65,536 lines after its first period, played once and taken in turn.
const std::vector<progress_line>& replayed_lines() {
    static const std::vector<progress_line> lines = [] {
        std::vector<std::uint16_t> storage(period_loss_capacity);
        period_engine engine{storage, fastest_block_kernel().book_blocks};
        while (!engine.replaying()) {
            engine.play_to_next_line([](const progress_line&) {});
        }
        std::vector<progress_line> kept;
        while (kept.size() < (std::size_t{1} << 16)) {
            engine.play_to_next_line([&](const progress_line& line) { kept.push_back(line); });
        }
        return kept;
    }();
    return lines;
}

template <class write_line>
void bench_lines(benchmark::State& state, write_line&& write) {
    const std::vector<progress_line>& lines = replayed_lines();
    std::size_t next = 0;
    for (auto _ : state) {
        write(lines[next]);
        next = (next + 1) % lines.size();
    }
    state.SetItemsProcessed(state.iterations());
}

void formatted_afresh(benchmark::State& state) {
    std::array<char, max_progress_line_size> text;
    bench_lines(state, [&](const progress_line& line) {
        benchmark::DoNotOptimize(put_progress_line_afresh(text.data(), line));
        benchmark::ClobberMemory();
    });
}

void odometer_turned(benchmark::State& state) {
    progress_line_odometer odometer;
    std::array<char, progress_line_odometer::written_size> text;
    bench_lines(state, [&](const progress_line& line) {
        benchmark::DoNotOptimize(odometer.put(text.data(), line));
        benchmark::ClobberMemory();
    });
}

template <class write_line>
void bench_written_lines(benchmark::State& state, write_line&& write) {
    discarding_sink sink;
    output_stream out{sink};
    bench_lines(state, [&](const progress_line& line) { write(out, line); });
    if (!out.good()) {
        state.SkipWithError("the stream failed");
    }
}

void through_the_stream(benchmark::State& state) {
    bench_written_lines(state, [](output_stream& out, const progress_line& line) { insert_progress_line(out, line); });
}

void in_place(benchmark::State& state) {
    progress_line_odometer odometer;
    bench_written_lines(
        state, [&](output_stream& out, const progress_line& line) { write_progress_line(out, odometer, line); });
}

BENCHMARK(formatted_afresh);
BENCHMARK(odometer_turned);
BENCHMARK(through_the_stream);
BENCHMARK(in_place);

}  // namespace
}  // namespace martingale

BENCHMARK_MAIN();
