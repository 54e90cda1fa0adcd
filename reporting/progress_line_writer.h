#pragma once

#include <cstddef>
#include <cstring>
#include <ios>
#include <span>

#include "reporting/output_stream.h"
#include "reporting/progress_line.h"
#include "reporting/progress_line_format.h"
#include "reporting/progress_line_odometer.h"

namespace martingale {

// Writes the line's characters into `out` as fast as its output goes: `odometer`, which
// holds the line before, turns to this line, and where the stream offers room for the
// longest line its characters are copied there in place, in one copy of fixed size; near
// the end of a buffer (or once the stream has failed) the line goes through the stream,
// which writes out the full buffer when the line's next character arrives, and takes
// nothing once it has failed.
inline void write_progress_line(output_stream& out, progress_line_odometer& odometer, const progress_line& line) {
    const std::size_t size = odometer.update(line);
    const std::span<char> room = out.room(max_progress_line_size);
    if (!room.empty()) {
        std::memcpy(room.data(), odometer.data(), max_progress_line_size);
        out.advance(size);
        return;
    }
    out.write(odometer.data(), static_cast<std::streamsize>(size));
}

// A report sink for the simulation that writes every tally it is given as a line on
// `out`, which for the program is standard_output(), turning `odometer` line by line.
struct progress_line_writer {
    output_stream& out;
    progress_line_odometer& odometer;

    void operator()(const progress_line& line) const { write_progress_line(out, odometer, line); }
};

}  // namespace martingale
