#pragma once

#include <cstdint>
#include <ostream>

namespace martingale {

// Writes "Serie numero:<n> Vittorie:<w> Sconfitte:<l> Capitale=<c>\n", inserting
// each piece straight into the stream.
void write_progress_line(std::ostream& out, std::int32_t series_number, std::int32_t wins, std::int32_t losses,
                         std::int32_t capital);

// The same line on the program's standard output.
void write_progress_line(std::int32_t series_number, std::int32_t wins, std::int32_t losses, std::int32_t capital);

}  // namespace martingale
