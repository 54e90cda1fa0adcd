#include "tools/martingale_lines/requested_lines.h"

#include "reporting/progress_line_writer.h"
#include "simulation/period/place_of_line.h"
#include "tools/martingale_lines/true_tally.h"

namespace martingale_lines {

using namespace martingale;

namespace {

// The true tallies of the lines asked, each worked out from the table on its own.
lines_end write_true_tallies(const period_loss_index& index, const request& asked, output_stream& out) {
    if (asked.form == line_form::csv) {
        out << csv_header();
    }
    std::uint64_t written = 0;
    for (std::uint64_t line = asked.first;; line += asked.every) {
        const true_tally tally = true_tally_of_line(index, line);
        out << (asked.form == line_form::csv ? csv_row(tally) : json_object(tally));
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
        return write_true_tallies(index, asked, out);
    }
    progress_line_odometer odometer;
    const progress_line_writer writer{out, odometer};
    engine.start_at(place_of_line(index, asked.first));
    std::uint64_t written = 0;
    for (std::uint64_t line = asked.first;; line += asked.every) {
        engine.play_to_next_line(writer);
        if (out.bad()) {
            return lines_end::write_failed;
        }
        if (asked.count && ++written == *asked.count) {
            return lines_end::all_written;
        }
        if (last_line - line < asked.every) {
            return lines_end::last_line_written;
        }
        if (asked.every != 1) {
            engine.start_at(place_of_line(index, line + asked.every));
        }
    }
}

}  // namespace martingale_lines
