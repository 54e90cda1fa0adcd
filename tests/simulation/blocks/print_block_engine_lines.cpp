// Prints the progress lines with the numbers given, counted from 1 and in increasing
// order, as the block engine alone plays them from seed 1 with the fastest kernel,
// for known answers far out in the stream that do not come from the period's replay:
//   print_block_engine_lines 220000000 220000001 250000000
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "simulation/blocks/block_engine.h"
#include "simulation/kernels/block_kernel_choice.h"

int main(int argc, char** argv) {
    std::vector<std::uint64_t> wanted;
    for (int i = 1; i < argc; ++i) {
        wanted.push_back(std::strtoull(argv[i], nullptr, 10));
        if (wanted.back() == 0 || (wanted.size() > 1 && wanted.back() <= wanted[wanted.size() - 2])) {
            std::fprintf(stderr, "usage: print_block_engine_lines LINE... (increasing, from 1)\n");
            return 2;
        }
    }
    if (wanted.empty()) {
        return 0;
    }
    martingale::random_source source;
    source.seed(martingale::initial_seed);
    martingale::series_tally tally;
    std::uint64_t line = 0;
    std::size_t next = 0;
    const auto print_wanted = [&](const martingale::progress_line& l) {
        if (++line == wanted[next]) {
            std::printf("line %" PRIu64 ": {%" PRId32 ", %" PRId32 ", %" PRId32 ", %" PRId32 "}\n", line,
                        l.series_number, l.wins, l.losses, l.capital);
            std::fflush(stdout);
            ++next;
        }
    };
    martingale::play_series_in_blocks(tally, source, wanted.back() * martingale::report_interval + 1,
                                      martingale::fastest_block_kernel().book_blocks, print_wanted);
}
