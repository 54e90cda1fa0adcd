#pragma once

#include "reporting/output_stream.h"
#include "reporting/progress_line_odometer.h"
#include "reporting/vocabulary/progress_line.h"

namespace martingale {

static_assert(progress_line_odometer::written_size <= output_buffer_slack,
              "the odometer writes its characters in place, past the buffer's end if need be");

// Writes the line's characters into `out`: `odometer`, which holds the line before,
// writes them in place where the stream's buffer stands, and the stream takes them in;
// when they run past the buffer's end, the full buffer goes out and the rest begin the
// next. Once the stream is in error, nothing is written.
inline void write_progress_line(output_stream& out, progress_line_odometer& odometer, const progress_line& line) {
    if (char* const place = out.place()) {
        out.take(odometer.put(place, line));
    }
}

// A report sink for the simulation that writes every tally it is given as a line on
// `out`, which for the program is standard_output(), turning `odometer` line by line.
struct progress_line_writer {
    output_stream& out;
    progress_line_odometer& odometer;

    void operator()(const progress_line& line) const { write_progress_line(out, odometer, line); }
};

}  // namespace martingale
