#include "tools/plot_capital/walk_reader.h"

#include "tools/plot_capital/chart_error.h"
#include "tools/plot_capital/line_reader.h"
#include "tools/plot_capital/progress_line_parser.h"
#include "tools/plot_capital/walk_validator.h"

namespace plot_capital {

std::string read_walk(int fd, std::int64_t first_stream_line, chart_builder& chart) {
    line_reader lines{fd};
    walk_validator validator{first_stream_line};
    while (const auto text = lines.next()) {
        const auto parsed = parse_progress_line(*text);
        if (!parsed) {
            throw not_a_progress_line(lines.line_number(), *text);
        }
        chart.add(validator.accept(*parsed, *text, lines.line_number()));
    }
    return std::string{lines.unfinished_line()};
}

}  // namespace plot_capital
