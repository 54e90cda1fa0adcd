#include "reporting/progress_line.h"

#include <array>
#include <cstddef>
#include <span>

#include "reporting/block_output_stream.h"
#include "reporting/progress_line_format.h"

namespace martingale {

// The definition: the nine pieces, each inserted into the stream.
void write_progress_line(std::ostream& out, std::int32_t series_number, std::int32_t wins, std::int32_t losses,
                         std::int32_t capital) {
    out << series_number_label << series_number << wins_label << wins << losses_label << losses << capital_label
        << capital << '\n';
}

void write_progress_line(block_output_stream& out, std::int32_t series_number, std::int32_t wins, std::int32_t losses,
                         std::int32_t capital) {
    block_output_buffer& buffer = out.buffer();
    const std::span<char> space = buffer.free_space();
    if (out.good() && space.size() >= max_progress_line_size) {
        const char* const end = format_progress_line(space.data(), series_number, wins, losses, capital);
        buffer.advance(static_cast<std::size_t>(end - space.data()));
        return;
    }
    // Near the end of the block, the stream's own path: it writes out the full block when
    // the line's next character arrives, and takes nothing once it has failed.
    std::array<char, max_progress_line_size> line;
    const char* const end = format_progress_line(line.data(), series_number, wins, losses, capital);
    out.write(line.data(), end - line.data());
}

}  // namespace martingale
