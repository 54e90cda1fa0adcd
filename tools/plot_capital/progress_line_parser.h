#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace plot_capital {

// The four counters of a progress line as the program prints them: 32-bit, wrapped, signed.
struct printed_line {
    std::int32_t series_number;
    std::int32_t wins;
    std::int32_t losses;
    std::int32_t capital;

    friend bool operator==(const printed_line&, const printed_line&) = default;
};

// Reads "Serie numero:<n> Vittorie:<w> Sconfitte:<l> Capitale=<c>", a '\r' at the end
// allowed, each number a 32-bit signed decimal written as the program writes it (no '+',
// no leading zeros). Gives nothing for any other text.
std::optional<printed_line> parse_progress_line(std::string_view line);

}  // namespace plot_capital
