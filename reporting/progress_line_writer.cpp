#include "reporting/progress_line_writer.h"

#include <array>
#include <cstddef>
#include <span>

#include "reporting/progress_line_format.h"

namespace martingale {

void write_progress_line(output_stream& out, const progress_line& line) {
    const std::span<char> room = out.room(max_progress_line_size);
    if (!room.empty()) {
        out.advance(static_cast<std::size_t>(format_progress_line(room.data(), line) - room.data()));
        return;
    }
    // The stream's own path: it writes out the full buffer when the line's next character
    // arrives, and takes nothing once it has failed.
    std::array<char, max_progress_line_size> text;
    out.write(text.data(), format_progress_line(text.data(), line) - text.data());
}

}  // namespace martingale
