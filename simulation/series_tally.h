#pragma once

#include <cstdint>

namespace martingale {

// The running counters of the simulation. Every counter is 32 bits and wraps modulo
// 2^32; the counters become signed only when they are reported.
struct series_tally {
    std::uint32_t series_number = 0;  // number of the series being played, from 0
    std::uint32_t wins = 0;
    std::uint32_t losses = 0;
    std::uint32_t units_lost = 0;  // 1023 units for every lost series
    std::uint32_t series_since_report = 0;

    friend bool operator==(const series_tally&, const series_tally&) = default;
};

// Units won minus units lost, read as a signed 32-bit number.
constexpr std::int32_t capital(const series_tally& tally) {
    return static_cast<std::int32_t>(tally.wins - tally.units_lost);
}

}  // namespace martingale
