#pragma once

#include <cstdint>
#include <ostream>
#include <string_view>

namespace martingale {

class block_output_stream;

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

// Writes "Serie numero:<n> Vittorie:<w> Sconfitte:<l> Capitale=<c>\n", inserting
// each piece straight into the stream.
void write_progress_line(std::ostream& out, std::int32_t series_number, std::int32_t wins, std::int32_t losses,
                         std::int32_t capital);

// Writes the same line into a block stream, as fast as its output goes: where the whole
// line fits into the current block, its characters are written there in place; near the
// end of a block the line goes through the stream, which writes out the full block when
// the line's next character arrives. Writes nothing once the stream has failed.
void write_progress_line(block_output_stream& out, std::int32_t series_number, std::int32_t wins, std::int32_t losses,
                         std::int32_t capital);

// A report sink for the simulation that writes every tally it is given as a line on
// `out`, which for the program is standard_output(), a block stream.
template <class stream_type>
struct progress_line_writer {
    stream_type& out;

    void operator()(std::int32_t series_number, std::int32_t wins, std::int32_t losses, std::int32_t capital) const {
        write_progress_line(out, series_number, wins, losses, capital);
    }

    void operator()(const progress_line& line) const {
        write_progress_line(out, line.series_number, line.wins, line.losses, line.capital);
    }
};

template <class stream_type>
progress_line_writer(stream_type&) -> progress_line_writer<stream_type>;

}  // namespace martingale
