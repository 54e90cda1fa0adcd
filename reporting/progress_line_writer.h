#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "reporting/output_stream.h"
#include "reporting/progress_line.h"
#include "reporting/progress_line_format.h"

namespace martingale {

// Writes the line's characters into `out` as fast as its output goes: where the stream
// offers room for the longest line, they are written there in place; near the end of a
// buffer (or once the stream has failed) the line goes through the stream, which writes
// out the full buffer when the line's next character arrives, and takes nothing once it
// has failed.
inline void write_progress_line(output_stream& out, const progress_line& line) {
    const std::span<char> room = out.room(max_progress_line_size);
    if (!room.empty()) {
        out.advance(static_cast<std::size_t>(format_progress_line(room.data(), line) - room.data()));
        return;
    }
    std::array<char, max_progress_line_size> text;
    out.write(text.data(), format_progress_line(text.data(), line) - text.data());
}

// A report sink for the simulation that writes every tally it is given as a line on
// `out`, which for the program is standard_output().
struct progress_line_writer {
    output_stream& out;

    void operator()(const progress_line& line) const { write_progress_line(out, line); }
};

}  // namespace martingale
