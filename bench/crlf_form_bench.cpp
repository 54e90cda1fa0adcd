// The CR LF form of 512-character buffers per second, in memory, over the start of the
// program's stream (a newline in some 70 characters): the definition, one character at
// a time, against the form made by blocks, its newlines found in SSE2 lanes or by the
// portable loop.
#include <benchmark/benchmark.h>

#include <array>
#include <cstddef>
#include <span>
#include <string>

#include "reporting/output_sink.h"
#include "reporting/windows/crlf_form.h"
#include "tests/support/expected_stream.h"

namespace martingale {
namespace {

template <std::size_t (*make)(std::span<const char>, char*)>
void buffers_in_crlf_form(benchmark::State& state) {
    static const std::string stream = expected_stream(std::size_t{1} << 20);
    const std::size_t buffers = stream.size() / output_buffer_size;
    std::array<char, crlf_room(output_buffer_size)> form{};
    std::size_t next = 0;
    std::size_t bytes = 0;
    for (auto _ : state) {
        bytes += make(std::span(stream).subspan(next * output_buffer_size, output_buffer_size), form.data());
        benchmark::DoNotOptimize(form.data());
        benchmark::ClobberMemory();
        next = (next + 1) % buffers;
    }
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}

BENCHMARK(buffers_in_crlf_form<to_crlf_one_by_one>)->Name("one_by_one");
BENCHMARK(buffers_in_crlf_form<to_crlf_by_blocks<newline_mask_one_by_one>>)->Name("blocks_masks_one_by_one");
BENCHMARK(buffers_in_crlf_form<to_crlf>)->Name("blocks_in_lanes");

}  // namespace
}  // namespace martingale

BENCHMARK_MAIN();
