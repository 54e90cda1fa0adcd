#pragma once

#include <cstdint>
#include <ostream>
#include <string_view>

namespace martingale {

// The labels before the four numbers of a progress line, blanks included.
inline constexpr std::string_view series_number_label = "Serie numero:";
inline constexpr std::string_view wins_label = " Vittorie:";
inline constexpr std::string_view losses_label = " Sconfitte:";
inline constexpr std::string_view capital_label = " Capitale=";

// The four numbers of one progress line, as the line prints them: signed 32-bit.
struct progress_line {
    std::int32_t series_number = 0;
    std::int32_t wins = 0;
    std::int32_t losses = 0;
    std::int32_t capital = 0;

    friend bool operator==(const progress_line&, const progress_line&) = default;
};

// The definition of the line: "Serie numero:<n> Vittorie:<w> Sconfitte:<l> Capitale=<c>\n",
// its nine pieces inserted into `out` one after another. The program writes the same
// characters faster (write_progress_line); this is what they are checked against.
inline void insert_progress_line(std::ostream& out, const progress_line& line) {
    out << series_number_label << line.series_number << wins_label << line.wins << losses_label << line.losses
        << capital_label << line.capital << '\n';
}

}  // namespace martingale
