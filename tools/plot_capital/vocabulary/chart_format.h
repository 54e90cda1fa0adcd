#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace plot_capital {

// The kinds of file the chart can be: a bitmap, a vector image for documents and slides, and
// a page for print. Each is one row of format_rows(), from which every message and check
// about formats is built.
enum class chart_format { png, svg, pdf };

// The format of a chart sent to a descriptor without --format, and of the default chart.
inline constexpr chart_format default_format = chart_format::png;

// The chart's size in the bitmap's pixels, 1/96 inch each; the other formats are drawn to
// look as the bitmap does.
inline constexpr int chart_width = 1200;
inline constexpr int chart_height = 900;

// Everything the tool knows of one format.
struct format_row {
    chart_format format;
    std::string_view name;   // as --format takes it and as a file's name ends after its dot
    std::string_view shown;  // in messages
    // gnuplot's command that sets the terminal writing the chart in this format on its
    // standard output, with its settings.
    std::string (*terminal_command)();
    // A whole file of the format begins with `signature` and ends with `end`, followed by
    // nothing but bytes of `trailing` (the line ends its writer may put after it).
    std::string_view signature;
    std::string_view end;
    std::string_view trailing;
    // The most bytes a chart of the format takes, reserved where it is written before the
    // input is read.
    std::size_t largest_chart;
};

// One row per format.
std::span<const format_row> format_rows();

const format_row& row_of(chart_format format);

// The formats' names in a list, each after `before_each`, separated by `between` and the
// last by `before_last`: ("", ", ", " or ") gives "png, svg or pdf".
std::string format_names(std::string_view before_each, std::string_view between, std::string_view before_last);

// The format of that name ("png", "svg", "pdf"), if it is one.
std::optional<chart_format> format_named(std::string_view name);

// The format's name, as --format takes it and as a file name ends after its dot.
std::string_view name_of(chart_format format);

// Its name in messages: "PNG", "SVG", "PDF".
std::string_view shown_name_of(chart_format format);

// The format the name of a file ends in (".png", ".svg" or ".pdf", in any case), if any.
std::optional<chart_format> format_of_file_name(std::string_view file_name);

}  // namespace plot_capital
