#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "plot_capital/vocabulary/chart_format.h"

namespace plot_capital {

// gnuplot names every SVG "Gnuplot" and leaves the PDF untitled: a document's title, what a
// viewer shows in its window or tab and a list of files by, is then not the chart's. These
// give the chart's file its title once gnuplot has written it.

// The SVG with `title` in place of gnuplot's <title>, and its blanks kept as they are
// written: gnuplot's enhanced text begins a new <tspan> after a raised group, "×10^{6} units",
// and renderers that collapse blanks (rsvg-convert) drop the one a <tspan> begins with,
// "(×10^6units)". Nothing when it is not an SVG as gnuplot writes it.
std::optional<std::string> svg_with_title(std::string_view svg, std::string_view title);

// What to append to the PDF for its document information to hold `title` as well: an
// incremental update (a new version of the information dictionary, a cross-reference
// section for it and a trailer that points back to the one before). Nothing when the PDF's
// end is not the plain cross-reference table and trailer cairo writes, or the title is not
// plain printable ASCII.
std::optional<std::string> pdf_title_update(std::string_view pdf, std::string_view title);

// Gives the chart gnuplot has written on `fd` (a regular file) `title`, where its format has
// one; a chart that is not whole (is_whole_chart), or whose end is not as gnuplot writes it,
// is left as it is, for the check of the whole chart to judge. Throws chart_error when the
// file cannot be read or written.
void give_document_title(int fd, chart_format format, std::string_view title);

}  // namespace plot_capital
