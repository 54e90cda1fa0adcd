#pragma once

#include <cstdint>
#include <vector>

namespace martingale::odds {

// Counts of ruin times in fixed memory (110,592 counters, under 1 MB) however many players:
// one counter per series count below 4096, then 2048 counters per doubling, each over a run
// of counts 1/2048 of the doubling's start wide. A rank's value is thus known exactly below
// 4096 series and to within 0.05% above.
class ruin_time_histogram {
public:
    static constexpr std::uint64_t exact_below = 4096;
    static constexpr std::uint64_t bins_per_doubling = 2048;

    // The least and the greatest series count that one counter holds.
    struct bin_range {
        std::uint64_t low = 0;
        std::uint64_t high = 0;
    };

    ruin_time_histogram();

    void add(std::uint64_t series) { ++counts_[bin_of(series)]; }
    void add(const ruin_time_histogram& other);

    // The counter that holds the rank-th smallest count added (rank from 1 to the number
    // added).
    bin_range range_at_rank(std::uint64_t rank) const;

    static std::size_t bin_of(std::uint64_t series);
    static bin_range range_of(std::size_t bin);

private:
    std::vector<std::uint64_t> counts_;
};

}  // namespace martingale::odds
