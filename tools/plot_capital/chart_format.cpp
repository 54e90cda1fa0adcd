/*
 * Maps chart formats to their names and back through one table, and picks the format for an
 * output. format_for asks first whether the output is a descriptor, whose name says nothing about
 * a format, and only then reads the file name's ending and weighs it against the format asked for.
 */
#include "tools/plot_capital/chart_format.h"

#include <array>
#include <cctype>

#include "tools/plot_capital/chart_target.h"

namespace plot_capital {

namespace {

struct format_names {
    chart_format format;
    std::string_view name;
    std::string_view shown;
};

// A new chart_format needs a row here and a larger array size; without a row names_of would give
// it the names of the first one.
constexpr std::array<format_names, 3> formats{{
    {chart_format::png, "png", "PNG"},
    {chart_format::svg, "svg", "SVG"},
    {chart_format::pdf, "pdf", "PDF"},
}};

const format_names& names_of(chart_format format) {
    for (const format_names& names : formats) {
        if (names.format == format) {
            return names;
        }
    }
    return formats[0];
}

}  // namespace

std::optional<chart_format> format_named(std::string_view name) {
    for (const format_names& names : formats) {
        if (names.name == name) {
            return names.format;
        }
    }
    return std::nullopt;
}

std::string_view name_of(chart_format format) { return names_of(format).name; }

std::string_view shown_name_of(chart_format format) { return names_of(format).shown; }

// Only what follows the last dot of the last path component counts: "out/a.PNG" gives png, while
// "a.svg.bak" and "v1.svg/chart" give none.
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
        // The cast is needed because tolower is undefined for negative values other than EOF,
        // which a signed char can hold.
        extension += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return format_named(extension);
}

// A format comes back even on failure, so only `error` tells the two apart. It is not cleared on
// success: the caller passes it in empty.
chart_format format_for(const std::string& output, std::optional<chart_format> asked, std::string& error) {
    if (names_a_descriptor(output)) {
        return asked.value_or(chart_format::png);
    }
    const std::optional<chart_format> named = format_of_file_name(output);
    if (!named && !asked) {
        error = "cannot tell the chart's format from the name " + output +
                ": it must end in .png, .svg or .pdf (or give --format " + known_format_names + ")";
        return chart_format::png;
    }
    if (named && asked && *named != *asked) {
        error = "the name " + output + " says " + std::string(shown_name_of(*named)) + ", but --format asks for " +
                std::string(shown_name_of(*asked));
        return *named;
    }
    // At least one of the two is set by now, and when both are they agree.
    return named ? *named : *asked;
}

}  // namespace plot_capital
