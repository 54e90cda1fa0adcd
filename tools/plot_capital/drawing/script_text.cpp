#include "plot_capital/drawing/script_text.h"

#include <bit>
#include <charconv>

#include "plot_capital/drawing/chart_palette.h"
#include "plot_capital/drawing/number_form.h"
#include "plot_capital/model/loss_statistics.h"
#include "plot_capital/reading/walk_constants.h"
#include "plot_capital/vocabulary/formatted.h"

namespace plot_capital {

namespace {

// The shortest text that reads back as the same double.
void append_number(std::string& out, double value) {
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, value);
    out.append(text, result.ptr);
}

}  // namespace

std::string interval() { return std::to_string(report_interval); }
std::string grouped_interval() { return grouped(static_cast<std::uint64_t>(report_interval)); }
std::string loss_chance() {
    return "2^{" + std::string(minus_sign(text_kind::enhanced)) +
           std::to_string(std::countr_zero(static_cast<unsigned>(lost_series_units + 1))) + "}";
}
std::string fair_fraction() { return interval() + "/" + std::to_string(lost_series_units + 1); }
std::string fair_rate() { return fair_fraction() + " = " + formatted("%.10g", expected_losses_per_line); }
std::string band_formula() { return "±2·√(" + formatted("%g", series_variance) + "·n)"; }

std::int64_t stride_series(const chart& c) { return report_interval * c.every; }
std::string grouped_stride(const chart& c) { return grouped(static_cast<std::uint64_t>(stride_series(c))); }

std::string colour(std::string_view name) { return "lc rgb \"" + std::string(name) + "\""; }
std::string number(double value) { return formatted("%.17g", value); }
std::string period_boundary_style() { return colour(palette::period_boundary) + " lw 1.2 dt (6,4)"; }
std::string fair_reference_style() { return colour(palette::fair_reference) + " dt 2"; }

void append_block(std::string& out, const char* name, const std::vector<chart_point>& points, double x_offset) {
    out += "$";
    out += name;
    out += " << EOD\n";
    for (const chart_point& p : points) {
        append_number(out, p.x - x_offset);
        out += ' ';
        append_number(out, p.y);
        out += '\n';
    }
    out += "EOD\n";
}

void append_histogram(std::string& out, const std::vector<histogram_row>& rows) {
    out += "$histogram << EOD\n";
    for (const histogram_row& row : rows) {
        out += std::to_string(row.lost) + ' ' + std::to_string(row.seen) + ' ';
        append_number(out, row.expected);
        out += '\n';
    }
    out += "EOD\n";
}

}  // namespace plot_capital
