// Progress lines per second written into the 512-byte output buffer over a sink that
// discards what it is given, so that only the formatting and the buffer count:
// the stream's formatted insertion (the definition), each line formatted into a small
// array and handed to the stream, and the program's writer, in place in the buffer.
#include <benchmark/benchmark.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "reporting/output_sink.h"
#include "reporting/output_stream.h"
#include "reporting/progress_line.h"
#include "reporting/progress_line_format.h"
#include "reporting/progress_line_writer.h"

namespace martingale {
namespace {

struct discarding_sink final : output_sink {
    bool write_buffer(std::span<const char>) override { return true; }
};

// Tallies shaped like the program's a million lines on: ten-digit series numbers and
// wins, about ten lost series in each 10,000.
struct tally_walk {
    std::uint32_t series_number = 1'000'000u * 10'000u;
    std::uint32_t wins = 1'000'000u * 9'990u;
    std::uint32_t losses = 1'000'000u * 10u;

    template <class write_line>
    void next(write_line&& write) {
        series_number += 10'000;
        wins += 9'990 + (series_number >> 14) % 3;
        losses += 10 - (series_number >> 14) % 3;
        write(progress_line{static_cast<std::int32_t>(series_number), static_cast<std::int32_t>(wins),
                            static_cast<std::int32_t>(losses), static_cast<std::int32_t>(wins - losses * 1023u)});
    }
};

template <class write_line>
void bench_lines(benchmark::State& state, write_line&& write) {
    discarding_sink sink;
    output_stream out{sink};
    tally_walk tallies;
    for (auto _ : state) {
        tallies.next([&](const progress_line& line) { write(out, line); });
    }
    if (!out.good()) {
        state.SkipWithError("the stream failed");
    }
    state.SetItemsProcessed(state.iterations());
}

void through_the_stream(benchmark::State& state) {
    bench_lines(state, [](output_stream& out, const progress_line& line) { insert_progress_line(out, line); });
}

void through_an_array(benchmark::State& state) {
    bench_lines(state, [](output_stream& out, const progress_line& line) {
        std::array<char, max_progress_line_size> text;
        const char* const end = format_progress_line(text.data(), line);
        out.write(text.data(), end - text.data());
    });
}

void in_place(benchmark::State& state) {
    progress_line_odometer odometer;
    bench_lines(state,
                [&](output_stream& out, const progress_line& line) { write_progress_line(out, odometer, line); });
}

BENCHMARK(through_the_stream);
BENCHMARK(through_an_array);
BENCHMARK(in_place);

}  // namespace
}  // namespace martingale

BENCHMARK_MAIN();
