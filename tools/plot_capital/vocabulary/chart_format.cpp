#include "plot_capital/vocabulary/chart_format.h"

#include <array>
#include <cctype>
#include <string>

namespace plot_capital {

namespace {

struct format_names {
    chart_format format;
    std::string_view name;
    std::string_view shown;
};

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
