#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace plot_capital {

// The kinds of file the chart can be: a bitmap, a vector image for documents and slides, and
// a page for print.
enum class chart_format { png, svg, pdf };

// "png, svg or pdf": the formats' names, for messages.
inline constexpr const char* known_format_names = "png, svg or pdf";

// The format of that name ("png", "svg", "pdf"), if it is one.
std::optional<chart_format> format_named(std::string_view name);

// The format's name, as --format takes it and as a file name ends after its dot.
std::string_view name_of(chart_format format);

// Its name in messages: "PNG", "SVG", "PDF".
std::string_view shown_name_of(chart_format format);

// The format the name of a file ends in (".png", ".svg" or ".pdf", in any case), if any.
std::optional<chart_format> format_of_file_name(std::string_view file_name);

// The chart's format for the target `output`, with `asked` the format given by --format, if
// one was: a descriptor ("-", /dev/stdout, ...) takes the one asked, PNG otherwise; a file
// takes the one its name ends in, and the one asked only when its name ends in none. Sets
// `error` to what is wrong when a file's name ends in no known format and none is asked, or
// in another format than the one asked.
chart_format format_for(const std::string& output, std::optional<chart_format> asked, std::string& error);

}  // namespace plot_capital
