#include "plot_capital/vocabulary/chart_format.h"

#include <array>
#include <cctype>
#include <string>

#include "plot_capital/vocabulary/formatted.h"

namespace plot_capital {

namespace {

using namespace std::string_view_literals;

// The bitmap's pixels are 1/96 inch, and so are the vector image's units, in which gnuplot
// gives its font sizes (rather than in points); the page is the bitmap's size in inches, its
// text as wide as the bitmap's (whose font sizes come out in pixels, so the page's points are
// scaled by 72/96) and its lines a pixel wide (this terminal sets half a point).
constexpr double points_per_inch = 72;
constexpr double pixels_per_inch = 96;

std::string pixel_size() { return std::to_string(chart_width) + "," + std::to_string(chart_height); }

std::string png_terminal() { return "set terminal pngcairo size " + pixel_size() + " font \",10\"\n"; }

std::string svg_terminal() {
    return "set terminal svg size " + pixel_size() + " fixed enhanced font \",10\" fontscale " +
           formatted("%.6g", pixels_per_inch / points_per_inch) + " background \"white\"\n";
}

std::string pdf_terminal() {
    return "set terminal pdfcairo size " + formatted("%.6gin", chart_width / pixels_per_inch) + "," +
           formatted("%.6gin", chart_height / pixels_per_inch) + " font \",10\" fontscale " +
           formatted("%.6g", points_per_inch / pixels_per_inch) + " linewidth " +
           formatted("%.6g", 2 * points_per_inch / pixels_per_inch) + "\n";
}

// A PNG holds at most its pixels uncompressed: a filter byte and four bytes of each pixel per
// row, deflate's stored blocks adding 5 bytes in 65,535, the IDAT chunks (8 KiB at least) 12
// bytes each, and room for its header and text chunks.
constexpr std::size_t png_raw = std::size_t{chart_height} * (1 + 4 * std::size_t{chart_width});
constexpr std::size_t largest_png = png_raw + png_raw / 65'535 * 5 + png_raw / 8'192 * 12 + (std::size_t{64} << 10);
// The vector formats draw a line segment for each point of gnuplot's data, some 50,000 of them
// at most, in well under 40 bytes each, with half a mebibyte for the frame, the text and the
// fonts: some 2.5 MB, rounded up.
constexpr std::size_t largest_vector_chart = std::size_t{4} << 20;

// A PNG ends with its IEND chunk: length 0, type "IEND", then the chunk's CRC. Text formats
// may end in blanks and line ends.
constexpr std::array<format_row, 3> rows{{
    {chart_format::png, "png", "PNG", png_terminal, "\x89PNG\r\n\x1a\n"sv, "\0\0\0\0IEND\xae\x42\x60\x82"sv, ""sv,
     largest_png},
    {chart_format::svg, "svg", "SVG", svg_terminal, "<?xml"sv, "</svg>"sv, " \t\r\n"sv, largest_vector_chart},
    {chart_format::pdf, "pdf", "PDF", pdf_terminal, "%PDF-"sv, "%%EOF"sv, "\r\n"sv, largest_vector_chart},
}};

}  // namespace

std::span<const format_row> format_rows() { return rows; }

const format_row& row_of(chart_format format) {
    for (const format_row& row : rows) {
        if (row.format == format) {
            return row;
        }
    }
    return rows[0];
}

std::string format_names(std::string_view before_each, std::string_view between, std::string_view before_last) {
    std::string names;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (i > 0) {
            names += i + 1 == rows.size() ? before_last : between;
        }
        names.append(before_each).append(rows[i].name);
    }
    return names;
}

std::optional<chart_format> format_named(std::string_view name) {
    for (const format_row& row : rows) {
        if (row.name == name) {
            return row.format;
        }
    }
    return std::nullopt;
}

std::string_view name_of(chart_format format) { return row_of(format).name; }

std::string_view shown_name_of(chart_format format) { return row_of(format).shown; }

std::optional<chart_format> format_of_file_name(std::string_view file_name) {
    const auto slash = file_name.rfind('/');
    const std::string_view base = slash == std::string_view::npos ? file_name : file_name.substr(slash + 1);
    const auto dot = base.rfind('.');
    // ".png" alone is a hidden file's name, not a name with an extension.
    if (dot == std::string_view::npos || dot == 0) {
        return std::nullopt;
    }
    std::string extension;
    for (const char c : base.substr(dot + 1)) {
        extension += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return format_named(extension);
}

}  // namespace plot_capital
