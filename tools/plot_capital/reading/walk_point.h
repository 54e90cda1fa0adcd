#pragma once

#include <cstdint>

namespace plot_capital {

// One line of the walk with its counters unwrapped to 64 bits, exact at any length.
struct walk_point {
    std::int64_t stream_line;    // k: the line's place in the program's output, from 1
    std::int64_t series_played;  // report_interval * k + 1
    std::int64_t losses;         // lost series since series 0
    std::int64_t capital;        // series_played - 1024 * losses: the capital, never wrapped

    friend bool operator==(const walk_point&, const walk_point&) = default;
};

}  // namespace plot_capital
