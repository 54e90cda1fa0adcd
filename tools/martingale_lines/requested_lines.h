#pragma once

#include "reporting/output_stream.h"
#include "simulation/period/period_engine.h"
#include "simulation/period/period_loss_index.h"
#include "tools/martingale_lines/command_line.h"

namespace martingale_lines {

// How writing the lines asked ended.
enum class lines_end {
    all_written,
    write_failed,       // the stream is in its error state
    last_line_written,  // an endless run wrote its last line: the next would pass last_line
};

// Writes the lines `asked` names (its first, every and count) to `out`, each made by
// `engine`, which replays, started at its place in the stream from `index`. Lines that
// follow one another come from one start, as the program makes them; a stride starts the
// engine anew at each line. The last partial buffer is left in `out`.
lines_end write_requested_lines(martingale::period_engine& engine, const martingale::period_loss_index& index,
                                const request& asked, martingale::output_stream& out);

}  // namespace martingale_lines
