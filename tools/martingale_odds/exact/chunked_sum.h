#pragma once

#include <cstdint>
#include <functional>

namespace martingale::odds {

// A sum of positive terms carried as sum * e^scale, so that terms far below the smallest
// double are not lost while the sum is still representable.
struct scaled_sum {
    double scale = 0;
    double sum = 0;

    // log of the whole: -infinity when it holds nothing.
    double log() const;
    // Adds a term given by its logarithm, raising the scale when the term would overflow.
    void add_log(double log_term);
};

// The sum of the terms first .. last, cut into chunks of `chunk_terms` counted from `first`
// whatever the threads; `chunk(from, to)` sums one chunk. The chunks are shared out among
// `threads` threads (0: one for each processor the process may run on) and their sums added in the
// order of the chunks, so that the answer is the same bit for bit for any number of threads.
scaled_sum sum_in_chunks(std::uint64_t first, std::uint64_t last, std::uint64_t chunk_terms, unsigned threads,
                         const std::function<scaled_sum(std::uint64_t from, std::uint64_t to)>& chunk);

// The threads that sum_in_chunks uses at most for `threads` (0: the processors the process may
// run on).
unsigned summing_threads(unsigned threads);

}  // namespace martingale::odds
