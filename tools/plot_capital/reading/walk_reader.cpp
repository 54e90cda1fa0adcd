#include "plot_capital/reading/walk_reader.h"

#include "plot_capital/reading/progress_line_parser.h"
#include "plot_capital/reading/walk_validator.h"
#include "plot_capital/vocabulary/chart_error.h"

namespace plot_capital {

static_assert((reading_observer::every_lines & (reading_observer::every_lines - 1)) == 0,
              "a power of two, for a cheap test on every line");

std::string read_walk(int fd, std::string_view input_name, const stream_sample& sample, walk_sink& sink,
                      reading_observer* observer, std::size_t chunk_size) {
    line_reader lines{fd, chunk_size};
    walk_validator validator{sample.first_line, sample.every};
    try {
        while (const auto text = lines.next()) {
            const auto parsed = parse_progress_line(*text);
            if (!parsed) {
                throw not_a_progress_line(lines.line_number(), *text);
            }
            const walk_point point = validator.accept(*parsed, *text, lines.line_number());
            sink.add(point);
            if (observer != nullptr && (lines.line_number() & (reading_observer::every_lines - 1)) == 0) {
                observer->reached({lines.line_number(), point.series_played - 1, lines.bytes_given()});
            }
        }
    } catch (const input_error& error) {
        throw chart_error(error.named_after(input_name));
    }
    return std::string{lines.unfinished_line()};
}

}  // namespace plot_capital
