#include "tools/martingale_lines/requested_lines.h"

#include "reporting/progress_line_writer.h"
#include "simulation/period/place_of_line.h"
#include "tools/martingale_lines/true_tally.h"

namespace martingale_lines {

using namespace martingale;

namespace {

// Writes the lines asked, first, first + every, ..., each by `write_line`, until the count
// is reached, the last line is written or a write fails.
template <class line_writer>
lines_end write_each_line(const request& asked, output_stream& out, line_writer&& write_line) {
    std::uint64_t written = 0;
    for (std::uint64_t line = asked.first;; line += asked.every) {
        write_line(line);
        if (out.bad()) {
            return lines_end::write_failed;
        }
        if (asked.count && ++written == *asked.count) {
            return lines_end::all_written;
        }
        if (last_line - line < asked.every) {
            return lines_end::last_line_written;
        }
    }
}

}  // namespace

lines_end write_requested_lines(period_engine& engine, const period_loss_index& index, const request& asked,
                                output_stream& out) {
    if (asked.form != line_form::text) {
        // The true tallies, each worked out from the table on its own.
        if (asked.form == line_form::csv) {
            out << csv_header();
        }
        return write_each_line(asked, out, [&](std::uint64_t line) {
            const true_tally tally = true_tally_of_line(index, line);
            out << (asked.form == line_form::csv ? csv_row(tally) : json_object(tally));
        });
    }
    progress_line_odometer odometer;
    const progress_line_writer writer{out, odometer};
    engine.start_at(place_of_line(index, asked.first));
    return write_each_line(asked, out, [&](std::uint64_t line) {
        // One after the other the engine plays on from line to line; a stride starts afresh.
        if (line != asked.first && asked.every != 1) {
            engine.start_at(place_of_line(index, line));
        }
        engine.play_to_next_line(writer);
    });
}

}  // namespace martingale_lines
