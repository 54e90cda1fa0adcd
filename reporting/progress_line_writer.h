#pragma once

#include "reporting/output_stream.h"
#include "reporting/progress_line_odometer.h"
#include "reporting/vocabulary/progress_line.h"

namespace martingale {

static_assert(max_progress_line_size + progress_line_odometer::written_size <= output_buffer_slack,
              "the odometer writes the characters of two lines in place, past the buffer's end if need be");

// Writes the line's characters into `out`: `odometer`, which holds the line before,
// writes them in place where the stream's buffer stands, and the stream takes them in;
// when they run past the buffer's end, the full buffer goes out and the rest begin the
// next. Once the stream is in error, nothing is written.
inline void write_progress_line(output_stream& out, progress_line_odometer& odometer, const progress_line& line) {
    if (char* const place = out.place()) {
        out.take(odometer.put(place, line));
    }
}

// Writes two lines as write_progress_line writes them one after the other: the second
// in place right after the first, and the stream takes both in at once.
inline void write_two_progress_lines(output_stream& out, progress_line_odometer& odometer, const progress_line& first,
                                     const progress_line& second) {
    if (char* const place = out.place()) {
        out.take(odometer.put_two(place, first, second));
    }
}

// A report sink for the simulation that writes every tally it is given as a line on
// `out`, which for the program is standard_output(), turning `odometer` line by line;
// it takes two lines at once too.
struct progress_line_writer {
    output_stream& out;
    progress_line_odometer& odometer;

    void operator()(const progress_line& line) const { write_progress_line(out, odometer, line); }
    void operator()(const progress_line& first, const progress_line& second) const {
        write_two_progress_lines(out, odometer, first, second);
    }
};

}  // namespace martingale
