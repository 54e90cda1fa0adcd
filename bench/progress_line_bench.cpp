// Progress lines per second written into the 512-byte block buffer over a sink that
// discards what it is given, so that only the formatting and the buffer count:
// the stream's formatted insertion (the definition), each line formatted into a small
// array and handed to the stream, and the line written in place into the block.
#include <benchmark/benchmark.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <ostream>
#include <span>

#include "reporting/block_output_buffer.h"
#include "reporting/block_output_stream.h"
#include "reporting/block_sink.h"
#include "reporting/progress_line.h"
#include "reporting/progress_line_format.h"

namespace martingale {
namespace {

struct discarding_sink final : block_sink {
    bool write_block(std::span<const char>) override { return true; }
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
        write(static_cast<std::int32_t>(series_number), static_cast<std::int32_t>(wins),
              static_cast<std::int32_t>(losses), static_cast<std::int32_t>(wins - losses * 1023u));
    }
};

template <class write_line>
void bench_lines(benchmark::State& state, write_line&& write) {
    discarding_sink sink;
    block_output_buffer buffer{sink};
    block_output_stream out{buffer};
    tally_walk tallies;
    for (auto _ : state) {
        tallies.next([&](std::int32_t n, std::int32_t w, std::int32_t l, std::int32_t c) { write(out, n, w, l, c); });
    }
    if (!out.good()) {
        state.SkipWithError("the stream failed");
    }
    state.SetItemsProcessed(state.iterations());
}

void through_the_stream(benchmark::State& state) {
    bench_lines(state, [](block_output_stream& out, std::int32_t n, std::int32_t w, std::int32_t l, std::int32_t c) {
        write_progress_line(static_cast<std::ostream&>(out), n, w, l, c);
    });
}

void through_an_array(benchmark::State& state) {
    bench_lines(state, [](block_output_stream& out, std::int32_t n, std::int32_t w, std::int32_t l, std::int32_t c) {
        std::array<char, max_progress_line_size> line;
        const char* const end = format_progress_line(line.data(), n, w, l, c);
        out.write(line.data(), end - line.data());
    });
}

void in_place(benchmark::State& state) {
    bench_lines(state, [](block_output_stream& out, std::int32_t n, std::int32_t w, std::int32_t l, std::int32_t c) {
        write_progress_line(out, n, w, l, c);
    });
}

BENCHMARK(through_the_stream);
BENCHMARK(through_an_array);
BENCHMARK(in_place);

}  // namespace
}  // namespace martingale

BENCHMARK_MAIN();
