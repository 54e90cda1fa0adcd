#include "martingale_odds/players/ruin_time_histogram.h"

#include <bit>

namespace martingale::odds {

namespace {

constexpr int exact_bits = static_cast<int>(std::bit_width(ruin_time_histogram::exact_below - 1));      // 12
constexpr int sub_bits = static_cast<int>(std::bit_width(ruin_time_histogram::bins_per_doubling - 1));  // 11
constexpr std::size_t bin_count =
    ruin_time_histogram::exact_below + (64 - exact_bits) * ruin_time_histogram::bins_per_doubling;

}  // namespace

ruin_time_histogram::ruin_time_histogram() : counts_(bin_count, 0) {}

void ruin_time_histogram::add(const ruin_time_histogram& other) {
    for (std::size_t bin = 0; bin < bin_count; ++bin) {
        counts_[bin] += other.counts_[bin];
    }
}

std::size_t ruin_time_histogram::bin_of(std::uint64_t series) {
    if (series < exact_below) {
        return static_cast<std::size_t>(series);
    }
    const int doubling = static_cast<int>(std::bit_width(series)) - 1;  // 12 to 63
    const std::uint64_t sub = (series >> (doubling - sub_bits)) & (bins_per_doubling - 1);
    return static_cast<std::size_t>(exact_below +
                                    static_cast<std::uint64_t>(doubling - exact_bits) * bins_per_doubling + sub);
}

ruin_time_histogram::bin_range ruin_time_histogram::range_of(std::size_t bin) {
    if (bin < exact_below) {
        return {bin, bin};
    }
    const std::uint64_t above = bin - exact_below;
    const int doubling = exact_bits + static_cast<int>(above / bins_per_doubling);
    const std::uint64_t sub = above % bins_per_doubling;
    const int width_bits = doubling - sub_bits;
    const std::uint64_t low = (std::uint64_t{1} << doubling) + (sub << width_bits);
    return {low, low + ((std::uint64_t{1} << width_bits) - 1)};
}

ruin_time_histogram::bin_range ruin_time_histogram::range_at_rank(std::uint64_t rank) const {
    std::uint64_t below = 0;
    for (std::size_t bin = 0; bin < bin_count; ++bin) {
        below += counts_[bin];
        if (below >= rank) {
            return range_of(bin);
        }
    }
    return range_of(bin_count - 1);
}

}  // namespace martingale::odds
