#pragma once

#include <optional>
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

}  // namespace plot_capital
