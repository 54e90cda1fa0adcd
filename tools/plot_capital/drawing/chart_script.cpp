#include "plot_capital/drawing/chart_script.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <vector>

#include "plot_capital/drawing/axis_ticks.h"
#include "plot_capital/drawing/chart_palette.h"
#include "plot_capital/drawing/key_corner.h"
#include "plot_capital/drawing/number_form.h"
#include "plot_capital/drawing/panel_places.h"
#include "plot_capital/model/loss_statistics.h"
#include "plot_capital/reading/walk_constants.h"
#include "plot_capital/vocabulary/formatted.h"

namespace plot_capital {

namespace {

// The numbers the titles state, written from the constants they state: "10000", "10,000",
// "2^{−10}", "10000/1024 = 9.765625".
std::string interval() { return std::to_string(report_interval); }
std::string grouped_interval() { return grouped(static_cast<std::uint64_t>(report_interval)); }
std::string loss_chance() {
    return "2^{" + std::string(minus_sign(text_kind::enhanced)) +
           std::to_string(std::countr_zero(static_cast<unsigned>(lost_series_units + 1))) + "}";
}
std::string fair_fraction() { return interval() + "/" + std::to_string(lost_series_units + 1); }
std::string fair_rate() { return fair_fraction() + " = " + formatted("%.10g", expected_losses_per_line); }
std::string band_formula() { return "±2·√(" + formatted("%g", series_variance) + "·n)"; }

// The fair band joins the capital panel's range only while it is at most this many times the
// walk's height; beyond, it would flatten the walk.
constexpr double max_band_to_walk = 10;
// Over less than a tenth more series a logarithmic axis is straight to within a pixel.
constexpr double min_log_axis_ratio = 1.1;
// Beyond this many sigmas the fair band would be a line at the rate panel's 0: the rate is
// then drawn per 10,000 series, against the band in the same units.
constexpr double far_rate_sigmas = 10;
// The capital less the drift line is drawn as a line while the range it spans within a column
// of pixels is, in the middle column, at most this share of the panel; beyond, the line would
// fill the panel as a block, and its distribution is drawn instead.
constexpr double most_column_span = 0.25;

std::string colour(std::string_view name) { return "lc rgb \"" + std::string(name) + "\""; }
std::string number(double value) { return formatted("%.17g", value); }
const std::string period_boundary_style = colour(palette::period_boundary) + " lw 1.2 dt (6,4)";
const std::string fair_reference_style = colour(palette::fair_reference) + " dt 2";

// The shortest text that reads back as the same double.
void append_number(std::string& out, double value) {
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, value);
    out.append(text, result.ptr);
}

// The points, x counted from `x_offset`.
void append_block(std::string& out, const char* name, const std::vector<chart_point>& points, double x_offset = 0) {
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

// The lowest and highest y of `points`; false when there are none.
bool y_extent(const std::vector<chart_point>& points, double& lowest, double& highest) {
    if (points.empty()) {
        return false;
    }
    const auto by_y = [](const chart_point& a, const chart_point& b) { return a.y < b.y; };
    lowest = std::min_element(points.begin(), points.end(), by_y)->y;
    highest = std::max_element(points.begin(), points.end(), by_y)->y;
    return true;
}

// A panel's ranges, to place its key against what it draws.
struct panel_frame {
    double x_low;
    double x_high;
    double y_low;
    double y_high;
    bool log_x = false;

    graph_point at(double x, double y) const {
        const double across = log_x ? std::log(x / x_low) / std::log(x_high / x_low) : (x - x_low) / (x_high - x_low);
        return {across, (y - y_low) / (y_high - y_low)};
    }
    std::vector<graph_point> line(const std::vector<chart_point>& points) const {
        std::vector<graph_point> line;
        for (const chart_point& p : points) {
            line.push_back(at(p.x, p.y));
        }
        return line;
    }
    std::vector<graph_point> level(double y) const { return {at(x_low, y), at(x_high, y)}; }
};

// The key's command for a panel of `frame` drawing `lines` (in the panel's fractions, from
// `frame`), and the top of its y range: its own where a corner is free; else raised by the
// key's height, where that frees a corner (it does unless a line runs off the top); else its
// own, with the key below the frame.
struct placed_key {
    std::string command;
    double y_high;
};

placed_key place_key(const panel_frame& frame, const std::vector<std::vector<graph_point>>& lines,
                     const std::vector<std::string>& titles, const panel_place& place) {
    const key_size size = key_size_of(titles, place);
    if (const auto corner = free_corner(lines, size)) {
        return {key_command(*corner), frame.y_high};
    }
    const double kept = 1 - key_height_with_room(size);
    std::vector<std::vector<graph_point>> lowered = lines;
    for (auto& line : lowered) {
        for (graph_point& p : line) {
            p.y *= kept;
        }
    }
    if (const auto corner = free_corner(lowered, size)) {
        return {key_command(*corner), frame.y_low + (frame.y_high - frame.y_low) / kept};
    }
    return {key_command(key_corner::below), frame.y_high};
}

// Where a line of the capital panel is, against its range; and the fair band, when it is off
// the panel (`around`: the walk between its edges, both beyond the panel's).
enum class line_place { none, drawn, below, above };
enum class band_place { none, drawn, below, above, around };

// The capital panel's y range and what of the fair band, the drift line and a bankroll's
// floor falls in it.
struct capital_panel_range {
    double low = 0;
    double high = 0;
    bool band_drawn = false;
    band_place band = band_place::none;
    line_place drift = line_place::none;
    line_place floor = line_place::none;
};

// Where the band stands against the walk when it is not in view: by its edges at the last capital.
band_place band_off_the_panel(const chart& c) {
    const double edge = c.fair_band.back().y;
    const double last = c.capital.back().y;
    return last < -edge ? band_place::above : last > edge ? band_place::below : band_place::around;
}

// Whether the walk reaches far enough beyond 0 on a side for the band's edge there to matter:
// a walk that stays below 0 (as over many periods, where it follows the drift down) has no
// use for the upper edge, which would only stretch the axis to where nothing is.
bool walk_reaches_side(double extreme, double walk_height) { return std::fabs(extreme) > 0.05 * walk_height; }

// The walk sets the range, with a margin. The fair band joins it when it is not so wide
// that it would flatten the walk (late windows, where the band is millions wide and the walk
// moves by thousands); otherwise it is clipped, and listed only while some of it is in view.
// A bankroll's floor joins it on the same terms. The drift line is drawn where it crosses
// the range; far out it runs wholly above or below the walk, and the panel marks which way,
// with room at the bottom for the mark.
capital_panel_range capital_range(const chart& c) {
    capital_panel_range panel;
    double lowest = 0;
    double highest = 0;
    if (!y_extent(c.capital, lowest, highest)) {
        lowest = -1;
        highest = 1;
    }
    const double walk_height = std::max(highest - lowest, 10.0);
    double band_low = 0;
    double band_high = 0;
    const bool band = y_extent(c.fair_band, band_low, band_high);
    if (band && std::max(highest, band_high) - std::min(lowest, -band_high) <= max_band_to_walk * walk_height) {
        const bool above_zero = highest > 0 && walk_reaches_side(highest, walk_height);
        const bool below_zero = lowest < 0 && walk_reaches_side(lowest, walk_height);
        if (below_zero || !above_zero) {
            lowest = std::min(lowest, -band_high);
        }
        if (above_zero || !below_zero) {
            highest = std::max(highest, band_high);
        }
    }
    if (c.bankroll) {
        const auto level = static_cast<double>(c.bankroll->level);
        if (std::max(highest, level) - std::min(lowest, level) <= max_band_to_walk * walk_height) {
            lowest = std::min(lowest, level);
            highest = std::max(highest, level);
        }
        // The ruin's capital, between two lines, may lie below both.
        if (c.bankroll->place == ruin_place::in_input) {
            lowest = std::min(lowest, static_cast<double>(c.bankroll->capital));
        }
    }
    double drift_low = 0;
    double drift_high = 0;
    const bool drift = !c.capital.empty() && y_extent(c.drift, drift_low, drift_high);
    const double height = std::max(highest - lowest, 10.0);
    const bool drift_below = drift && drift_high < lowest - data_margin * height;
    const bool band_below = band && !c.capital.empty() && band_off_the_panel(c) == band_place::below &&
                            band_high < lowest - data_margin * height;
    // Room below the walk for a mark's arrow and text there.
    const double mark_room = edge_marks.arrow_tail + data_margin;
    panel.low = lowest - (drift_below || band_below ? mark_room : data_margin) * height;
    panel.high = highest + data_margin * height;
    panel.band_drawn = band && ((band_high >= panel.low && band_low <= panel.high) ||
                                (-band_low >= panel.low && -band_high <= panel.high));
    if (band) {
        panel.band = panel.band_drawn || c.capital.empty() ? band_place::drawn : band_off_the_panel(c);
    }
    if (drift) {
        panel.drift = drift_high < panel.low   ? line_place::below
                      : drift_low > panel.high ? line_place::above
                                               : line_place::drawn;
    }
    if (c.bankroll) {
        const auto level = static_cast<double>(c.bankroll->level);
        panel.floor = level < panel.low    ? line_place::below
                      : level > panel.high ? line_place::above
                                           : line_place::drawn;
    }
    return panel;
}

// A mark at the capital panel's edge for a line off the panel, standing at the last capital
// (just inside the frame, which the last capital is on): an arrow towards the edge the line
// lies beyond, when `arrow`, and `text` beside it, one row in from the edge or, with
// `second_row`, two. `taken` gets the room its text takes, for the key to keep clear of it.
struct edge_mark {
    bool below;
    bool arrow;
    bool second_row;
    std::string text;
    std::string_view colour;
};

std::string edge_mark_commands(const chart& c, double x_offset, const edge_mark& mark,
                               std::vector<std::vector<graph_point>>& taken) {
    const double before = edge_marks.before_last_capital * (c.last_x - c.first_x);
    const std::string at = number(c.capital.back().x - x_offset - before);
    std::string s;
    if (mark.arrow) {
        s += "set arrow from first " + at + ", graph " +
             formatted("%.2f", mark.below ? edge_marks.arrow_tail : 1 - edge_marks.arrow_tail) + " to first " + at +
             ", graph " + formatted("%.2f", mark.below ? edge_marks.arrow_head : 1 - edge_marks.arrow_head) + " " +
             colour(mark.colour) + " lw 1.5 front\n";
    }
    const double row_from_edge = mark.second_row ? edge_marks.second_row : edge_marks.first_row;
    const double row = mark.below ? row_from_edge : 1 - row_from_edge;
    const double right = 1 - edge_marks.before_last_capital;
    const key_size text_size = key_size_of({mark.text}, capital_place);
    const double half_row = key_row_pixels / capital_place.plot_height_pixels;
    taken.push_back({{right - text_size.width, row - half_row},
                     {right, row - half_row},
                     {right, row + half_row},
                     {right - text_size.width, row + half_row}});
    return s + "set label \"" + mark.text + "\" at first " + at + ", graph " + formatted("%.2f", row) +
           " right offset -1,0 front tc rgb \"" + std::string(mark.colour) + "\"\n";
}

// The drift line off the panel: which way and how far from the last capital.
edge_mark drift_mark(const chart& c, line_place place) {
    const bool below = place == line_place::below;
    const double distance = std::fabs(c.capital.back().y - c.drift.back().y);
    return {below, true, false,
            "drift line, " + rounded_number(distance, text_kind::enhanced) + (below ? " below" : " above") +
                " the last capital",
            palette::drift_mark};
}

// The fair band, off the panel, said as the drift line's mark says it: which way and how far
// from the last capital its nearer edge is; or, with the walk between edges beyond both of
// the panel's, how far out they are. On the drift line's side, its text goes a row further
// in, under the drift line's arrow.
edge_mark band_mark(const chart& c, band_place place, line_place drift) {
    const std::string band = "fair game's band " + band_formula();
    const double edge = c.fair_band.back().y;
    if (place == band_place::around) {
        return {false, false, drift == line_place::above,
                band + " = ±" + rounded_number(edge, text_kind::enhanced) + " there, beyond both edges",
                palette::band_mark};
    }
    const bool below = place == band_place::below;
    const double distance = std::fabs(std::fabs(c.capital.back().y) - edge);
    const bool drift_same_side = below ? drift == line_place::below : drift == line_place::above;
    return {below, !drift_same_side, drift_same_side,
            band + ", " + rounded_number(distance, text_kind::enhanced) + (below ? " below" : " above") +
                " the last capital",
            palette::band_mark};
}

// A bankroll's floor off the panel: how far from the last capital, on the side no other mark
// takes a row of (the band's and the drift line's marks go the other way or are not there).
edge_mark floor_mark(const chart& c, line_place place, const capital_panel_range& panel) {
    const bool below = place == line_place::below;
    const double distance = std::fabs(c.capital.back().y - static_cast<double>(c.bankroll->level));
    const bool row_taken =
        below ? panel.drift == line_place::below || panel.band == band_place::below
              : panel.drift == line_place::above || panel.band == band_place::above || panel.band == band_place::around;
    return {below, !row_taken, row_taken,
            "bankroll's floor, " + rounded_number(distance, text_kind::enhanced) + (below ? " below" : " above") +
                " the last capital",
            palette::bankroll};
}

// The series between the lines of the chart's sample: "10000" and "10,000" for every line.
std::int64_t stride_series(const chart& c) { return report_interval * c.every; }
std::string grouped_stride(const chart& c) { return grouped(static_cast<std::uint64_t>(stride_series(c))); }

// The x axis of the panels against series played: one range, linear above, logarithmic below
// except for the narrowest windows.
struct series_axis {
    double first_x;
    double last_x;
    axis_ticks ticks;
    std::string title;
    // Over less than a tenth more series a logarithmic axis is straight to within a pixel or
    // so, and at late windows gnuplot's log10 cannot tell the points apart: the rate panel is
    // then drawn on the upper panel's linear axis.
    bool rate_log_axis;

    std::string range(double offset) const {
        return "set xrange [" + number(first_x - offset) + ":" + number(last_x - offset) + "]\n";
    }
};

series_axis series_axis_of(const chart& c) {
    const double last_x = c.last_x > c.first_x ? c.last_x : c.first_x + 1;
    const axis_ticks ticks = linear_ticks(c.first_x, last_x);
    return {c.first_x, last_x, ticks, axis_title("series played", "", ticks), last_x / c.first_x >= min_log_axis_ratio};
}

// What the rate panel draws: the running rate since series 0 in sigmas from the fair rate; the
// same per 10,000 series, when it lies so far out that the fair band would be a line; or, for
// a window far from series 0, where the rate since series 0 cannot move, the window's own.
enum class rate_view { sigmas, per_interval, window };

rate_view rate_view_of(const chart& c) {
    if (!c.window_rate.empty() && c.first_x >= c.last_x - c.first_x) {
        return rate_view::window;
    }
    double lowest = 0;
    double highest = 0;
    if (y_extent(c.loss_rate, lowest, highest) && std::max(-lowest, highest) > far_rate_sigmas) {
        return rate_view::per_interval;
    }
    return rate_view::sigmas;
}

// The sigma of the rate per 10,000 after n series of a fair game.
double rate_sigma(double series) {
    return static_cast<double>(report_interval) * std::sqrt(lost_series_chance * (1 - lost_series_chance) / series);
}

// The running rate per 10,000 series, from its sigmas; and the fair band around 10000/1024 in
// those units, at `samples` points even in log x.
std::vector<chart_point> rate_per_interval(const std::vector<chart_point>& sigmas) {
    std::vector<chart_point> rates;
    for (const chart_point& p : sigmas) {
        rates.push_back({p.x, expected_losses_per_line + p.y * rate_sigma(p.x)});
    }
    return rates;
}

// The rate panel's frame per 10,000 series: its range fits the rate past the axis's first
// decade, where a few lines' rate is still noisy, so that the band and the long-run rate stay
// apart to the eye; with both rates.
panel_frame per_interval_frame(const chart& c, const series_axis& axis) {
    const std::vector<chart_point> rates = rate_per_interval(c.loss_rate);
    double lowest = std::min(expected_losses_per_line, long_run_losses_per_line);
    double highest = std::max(expected_losses_per_line, long_run_losses_per_line);
    for (const chart_point& p : rates) {
        if (p.x >= 10 * c.first_x || rates.size() < 3) {
            lowest = std::min(lowest, p.y);
            highest = std::max(highest, p.y);
        }
    }
    const double margin = data_margin * std::max(highest - lowest, 1e-9);
    return {axis.first_x, axis.last_x, lowest - margin, highest + margin, true};
}

// The running rate per 10,000 within `frame`: the first lines' rates, noisy, off it, are left
// out, as the band's edges are beyond it.
std::vector<chart_point> rates_within(const chart& c, const panel_frame& frame) {
    std::vector<chart_point> rates;
    for (const chart_point& p : rate_per_interval(c.loss_rate)) {
        if (p.y >= frame.y_low && p.y <= frame.y_high) {
            rates.push_back(p);
        }
    }
    return rates;
}

// An edge of the band within `frame`: where it runs beyond, it is left out rather than cut at
// the frame, so that a frame raised for the key does not show more of it there.
std::vector<chart_point> rate_band(const chart& c, double sign, const panel_frame& frame) {
    constexpr int samples = 256;
    std::vector<chart_point> band;
    for (int i = 0; i < samples; ++i) {
        const double x = c.first_x * std::pow(c.last_x / c.first_x, static_cast<double>(i) / (samples - 1));
        const double y = expected_losses_per_line + sign * 2 * rate_sigma(x);
        if (y >= frame.y_low && y <= frame.y_high) {
            band.push_back({x, y});
        }
    }
    return band;
}

// The capital less the drift line's view: a line while it reads as one, its distribution
// where within most columns of pixels it would span much of the panel.
bool residual_fills_columns(const chart& c, double panel_height) {
    const auto columns = static_cast<std::size_t>(losses_place.plot_width_pixels);
    std::vector<double> lowest(columns, INFINITY);
    std::vector<double> highest(columns, -INFINITY);
    const double span = std::max(c.last_x - c.first_x, 1.0);
    for (const chart_point& p : c.drift_residual) {
        const double share = std::clamp((p.x - c.first_x) / span, 0.0, 1.0);
        const auto column = std::min(columns - 1, static_cast<std::size_t>(share * static_cast<double>(columns)));
        lowest[column] = std::min(lowest[column], p.y);
        highest[column] = std::max(highest[column], p.y);
    }
    std::vector<double> spans;
    for (std::size_t i = 0; i < columns; ++i) {
        if (highest[i] >= lowest[i]) {
            spans.push_back(highest[i] - lowest[i]);
        }
    }
    if (spans.empty()) {
        return false;
    }
    std::nth_element(spans.begin(), spans.begin() + static_cast<std::ptrdiff_t>(spans.size() / 2), spans.end());
    return spans[spans.size() / 2] > most_column_span * panel_height;
}

// The distribution's bins: their middles and the lines in each.
std::vector<chart_point> residual_distribution(const chart& c) {
    const double width = (highest_drift_residual - lowest_drift_residual) / static_cast<double>(residual_bins);
    std::vector<chart_point> bins;
    for (std::size_t i = 0; i < c.residual_counts.size(); ++i) {
        bins.push_back({lowest_drift_residual + (static_cast<double>(i) + 0.5) * width,
                        static_cast<double>(c.residual_counts[i])});
    }
    return bins;
}

// Whether the chart marks a bankroll's ruin: when it falls within the lines read.
bool ruin_in_view(const chart& c) { return c.bankroll && c.bankroll->place == ruin_place::in_input; }

std::string data_blocks(const chart& c, const series_axis& axis) {
    const rate_view view = rate_view_of(c);
    const double rate_offset = view == rate_view::window || !axis.rate_log_axis ? axis.ticks.offset : 0;
    std::string d;
    append_block(d, "capital", c.capital, axis.ticks.offset);
    append_block(d, "band", c.fair_band, axis.ticks.offset);
    append_block(d, "drift", c.drift, axis.ticks.offset);
    append_histogram(d, c.histogram);
    append_block(d, "residual", c.drift_residual, axis.ticks.offset);
    append_block(d, "residual_bins", residual_distribution(c));
    append_block(d, "rate",
                 view == rate_view::per_interval ? rates_within(c, per_interval_frame(c, axis)) : c.loss_rate,
                 rate_offset);
    append_block(d, "long_run", c.long_run_rate, rate_offset);
    append_block(d, "window_rate", c.window_rate, rate_offset);
    if (view == rate_view::per_interval) {
        const panel_frame frame = per_interval_frame(c, axis);
        append_block(d, "rate_band_high", rate_band(c, 1, frame), rate_offset);
        append_block(d, "rate_band_low", rate_band(c, -1, frame), rate_offset);
    }
    if (ruin_in_view(c)) {
        append_block(d, "ruin", {{c.bankroll->series_played, static_cast<double>(c.bankroll->capital)}},
                     axis.ticks.offset);
    }
    return d;
}

// What the upper panel's title adds for a sample of every K-th line.
std::string sample_note(const chart& c) {
    const auto every = static_cast<std::uint64_t>(c.every);
    return every == 1 ? std::string() : ", every " + grouped(every) + ordinal_suffix(every) + " line";
}

std::string drift_title() {
    const std::uint64_t change =
        static_cast<std::uint64_t>(period_capital_change < 0 ? -period_capital_change : period_capital_change);
    return "drift of the generator's period: " +
           std::string(period_capital_change < 0 ? minus_sign(text_kind::enhanced) : "") + grouped(change) + " per " +
           grouped(static_cast<std::uint64_t>(period_series)) + " series";
}

std::string ruin_title(const bankroll_floor& floor) {
    return "ruin after series " + floor.series_number + ": capital " + whole_number(floor.capital, text_kind::enhanced);
}

std::string floor_title(const bankroll_floor& floor) {
    return "bankroll " + whole_number(floor.bankroll, text_kind::enhanced) +
           (floor.rule == bankroll_rule::cover ? " covering each series" : "") + ": ruined at " +
           whole_number(floor.level, text_kind::enhanced);
}

// Upper panel: the capital, from series 0 when a ruin before the first line is marked on it.
std::string capital_panel(const chart& c, const series_axis& walk_axis) {
    series_axis axis = walk_axis;
    if (ruin_in_view(c) && c.bankroll->series_played < axis.first_x && walk_axis.ticks.offset == 0) {
        axis.first_x = 0;
        axis.ticks = linear_ticks(0, axis.last_x);
        axis.title = axis_title("series played", "", axis.ticks);
    }
    capital_panel_range panel = capital_range(c);
    std::string marks;
    std::vector<std::vector<graph_point>> taken;
    const panel_frame mark_frame{axis.first_x, axis.last_x, panel.low, panel.high};
    if (!c.capital.empty()) {
        if (panel.drift == line_place::below || panel.drift == line_place::above) {
            marks += edge_mark_commands(c, axis.ticks.offset, drift_mark(c, panel.drift), taken);
        }
        if (panel.band != band_place::none && panel.band != band_place::drawn) {
            marks += edge_mark_commands(c, axis.ticks.offset, band_mark(c, panel.band, panel.drift), taken);
        }
        if (panel.floor == line_place::below || panel.floor == line_place::above) {
            marks += edge_mark_commands(c, axis.ticks.offset, floor_mark(c, panel.floor, panel), taken);
        }
    }

    // The key lists what is drawn, and stands where none of it is.
    std::vector<std::string> titles;
    std::vector<std::vector<graph_point>> lines = taken;
    if (panel.band_drawn) {
        titles.push_back("fair game: " + band_formula());
        std::vector<chart_point> lower;
        for (const chart_point& p : c.fair_band) {
            lower.push_back({p.x, -p.y});
        }
        lines.push_back(mark_frame.line(c.fair_band));
        lines.push_back(mark_frame.line(lower));
    }
    titles.emplace_back("capital");
    lines.push_back(mark_frame.line(c.capital));
    const bool along_drift = panel.drift == line_place::drawn;
    if (along_drift) {
        titles.push_back(drift_title());
        lines.push_back(mark_frame.line(c.drift));
    }
    if (!c.period_boundaries.empty()) {
        titles.push_back("period boundaries: every " + grouped(static_cast<std::uint64_t>(period_series)) + " series");
    }
    const bool floor_drawn = panel.floor == line_place::drawn;
    const bool ruin_drawn = ruin_in_view(c);
    if (floor_drawn) {
        titles.push_back(floor_title(*c.bankroll));
        lines.push_back(mark_frame.level(static_cast<double>(c.bankroll->level)));
    }
    if (ruin_drawn) {
        titles.push_back(ruin_title(*c.bankroll));
        lines.push_back({mark_frame.at(c.bankroll->series_played, static_cast<double>(c.bankroll->capital))});
    }
    const placed_key key = place_key(mark_frame, lines, titles, capital_place);
    panel.high = key.y_high;

    const axis_ticks capital_ticks = linear_ticks(panel.low, panel.high);
    std::string s = capital_place.commands();
    s += axis.range(axis.ticks.offset);
    s += "set yrange [" + number(panel.low) + ":" + number(panel.high) + "]\n";
    s += tics_command("x", axis.ticks) + tics_command("y", capital_ticks, capital_ticks.offset);
    s += "set title \"" + title_of(c) + "\"\nset xlabel \"" + axis.title + "\"\nset ylabel \"" +
         axis_title("capital", "units", capital_ticks) + "\"\n" + key.command;
    for (const double boundary : c.period_boundaries) {
        const std::string x = number(boundary - axis.ticks.offset);
        s += "set arrow from " + x + ", graph 0 to " + x + ", graph 1 nohead " + period_boundary_style + "\n";
    }
    s += marks;
    std::size_t title = 0;
    s += "plot ";
    if (panel.band_drawn) {
        s += "$band using 1:2 with lines " + fair_reference_style + " title \"" + titles[title++] +
             "\", \\\n     $band using 1:(-$2) with lines " + fair_reference_style + " notitle, \\\n     ";
    }
    // Over many periods the capital runs along the drift line, within a few pixels of it: the
    // capital is then a broad light ribbon and the drift line a strong dark one on top, so
    // that both show.
    s += "$capital using 1:2 with lines " +
         (along_drift ? colour(palette::measured_ribbon) + " lw 6" : colour(palette::measured)) + " title \"" +
         titles[title++] + "\"";
    if (along_drift) {
        s += ", \\\n     $drift using 1:2 with lines " + colour(palette::drift) + " lw 2.5 dt (10,5) title \"" +
             titles[title++] + "\"";
    }
    if (!c.period_boundaries.empty()) {
        s += ", \\\n     keyentry with lines " + period_boundary_style + " title \"" + titles[title++] + "\"";
    }
    if (floor_drawn) {
        s += ", \\\n     " + number(static_cast<double>(c.bankroll->level)) + " with lines " +
             colour(palette::bankroll) + " lw 1.5 dt (4,3) title \"" + titles[title++] + "\"";
    }
    if (ruin_drawn) {
        s += ", \\\n     $ruin using 1:2 with points pt 7 ps 1.6 " + colour(palette::bankroll) + " title \"" +
             titles[title++] + "\"";
    }
    return s + "\nunset arrow\nunset label\nset yrange [*:*]\nset xtics autofreq\n";
}

// The frame of a lower panel drawn with gnuplot's own ticks: its range and a margin.
std::string yrange_command(double low, double high) {
    return "set yrange [" + number(low) + ":" + number(high) + "]\n";
}

// Lower left: lost series between lines against the binomial law.
std::string histogram_panel(const chart& c) {
    const std::int64_t first_row = c.histogram.empty() ? 0 : c.histogram.front().lost;
    const std::int64_t last_row = c.histogram.empty() ? 1 : c.histogram.back().lost;
    double top = 0;
    std::vector<std::vector<graph_point>> lines;
    for (const histogram_row& row : c.histogram) {
        top = std::max({top, static_cast<double>(row.seen), row.expected});
    }
    const double x_low = static_cast<double>(first_row) - 0.5;
    // gnuplot's autoscale ends the axis at a round number past the last bar: one more row.
    const double x_high = static_cast<double>(last_row) + 1.5;
    const panel_frame frame{x_low, x_high, 0, std::max(top, 1.0) * (1 + data_margin)};
    std::vector<graph_point> law;
    for (const histogram_row& row : c.histogram) {
        const auto x = static_cast<double>(row.lost);
        const auto seen = static_cast<double>(row.seen);
        lines.push_back({frame.at(x - 0.4, 0), frame.at(x - 0.4, seen), frame.at(x + 0.4, seen), frame.at(x + 0.4, 0)});
        law.push_back(frame.at(x, row.expected));
    }
    lines.push_back(law);
    const std::string law_title =
        "fair game: Binomial(" + std::to_string(stride_series(c)) + ", " + loss_chance() + ")";
    const placed_key key = place_key(frame, lines, {"seen", law_title}, losses_place);
    const axis_ticks ticks = linear_ticks(0, key.y_high);
    return losses_place.commands() + "set xrange [" + number(x_low) + ":" + number(x_high) +
           "]\n"
           "set format x \"%g\"\n"
           "set title \"Lost series in each " +
           grouped_stride(c) +
           "\"\n"
           "set xlabel \"lost series\"\n" +
           yrange_command(0, key.y_high) + tics_command("y", ticks) + "set ylabel \"" +
           axis_title("intervals of " + grouped_stride(c) + " series", "", ticks) + "\"\n" + key.command +
           "set style fill solid 0.4 noborder\n"
           "set boxwidth 0.8\n"
           "plot $histogram using 1:2 with boxes " +
           colour(palette::measured) +
           " title \"seen\", \\\n"
           "     $histogram using 1:3 with linespoints pt 7 ps 0.5 " +
           colour(palette::expected) + " title \"" + law_title + "\"\nset yrange [*:*]\nset ytics autofreq\n";
}

// Lower left, for lines more than a hundredth of a period apart: the capital less the drift
// line, which stays within the bounds the period's sequence sets at any length; as a line,
// or where that would fill the panel, as its distribution beside those bounds.
std::string drift_residual_panel(const chart& c, const series_axis& axis) {
    const double bound_span = highest_drift_residual - lowest_drift_residual;
    const double low = lowest_drift_residual - data_margin * bound_span;
    const double high = highest_drift_residual + data_margin * bound_span;
    const std::string less = std::string(" ") + minus_sign(text_kind::enhanced) + " ";
    const std::string bounds_title = "this generator's bounds at any length";
    std::string s = losses_place.commands();
    if (residual_fills_columns(c, high - low)) {
        const std::vector<chart_point> bins = residual_distribution(c);
        double top = 1;
        for (const chart_point& bin : bins) {
            top = std::max(top, bin.y);
        }
        const panel_frame frame{low, high, 0, top * (1 + data_margin)};
        std::vector<std::vector<graph_point>> lines;
        const double half = bound_span / static_cast<double>(residual_bins) * 0.45;
        for (const chart_point& bin : bins) {
            lines.push_back({frame.at(bin.x - half, 0), frame.at(bin.x - half, bin.y), frame.at(bin.x + half, bin.y),
                             frame.at(bin.x + half, 0)});
        }
        lines.push_back({frame.at(lowest_drift_residual, 0), frame.at(lowest_drift_residual, top)});
        lines.push_back({frame.at(highest_drift_residual, 0), frame.at(highest_drift_residual, top)});
        const std::string seen_title = "lines";
        const placed_key key = place_key(frame, lines, {seen_title, bounds_title}, losses_place);
        const axis_ticks x_ticks = linear_ticks(low, high);
        const axis_ticks y_ticks = linear_ticks(0, key.y_high);
        s += "set xrange [" + number(low) + ":" + number(high) + "]\n" + tics_command("x", x_ticks, x_ticks.offset) +
             yrange_command(0, key.y_high) + tics_command("y", y_ticks);
        s += "set title \"Capital" + less +
             "drift line at each line: its distribution\"\n"
             "set xlabel \"" +
             axis_title("capital" + less + "drift line", "units", x_ticks) + "\"\nset ylabel \"" +
             axis_title("lines", "", y_ticks) + "\"\n" + key.command;
        // The bounds up to the bars' top, not the frame's: a frame raised for the key keeps
        // its room above them free.
        for (const double bound : {lowest_drift_residual, highest_drift_residual}) {
            s += "set arrow from " + number(bound) + ", 0 to " + number(bound) + ", " + number(top) + " nohead " +
                 fair_reference_style + "\n";
        }
        s += "set style fill solid 0.4 noborder\nset boxwidth " + number(2 * half) +
             "\n"
             "plot $residual_bins using 1:2 with boxes " +
             colour(palette::measured) + " title \"" + seen_title + "\", \\\n     keyentry with lines " +
             fair_reference_style + " title \"" + bounds_title + "\"\n";
        return s + "unset arrow\nset yrange [*:*]\nset xtics autofreq\nset ytics autofreq\n";
    }
    const panel_frame frame{axis.first_x, axis.last_x, low, high};
    const std::vector<std::vector<graph_point>> lines{frame.line(c.drift_residual), frame.level(lowest_drift_residual),
                                                      frame.level(highest_drift_residual)};
    const std::string residual_title = "capital" + less + "drift line";
    const placed_key key = place_key(frame, lines, {bounds_title, residual_title}, losses_place);
    const axis_ticks ticks = linear_ticks(low, key.y_high);
    s += axis.range(axis.ticks.offset) + tics_command("x", axis.ticks);
    s += yrange_command(low, key.y_high) + tics_command("y", ticks, ticks.offset);
    s += "set title \"Capital" + less + "drift line, lines " + grouped_stride(c) +
         " series apart\"\n"
         "set xlabel \"" +
         axis.title + "\"\nset ylabel \"" + axis_title("capital" + less + "drift line", "units", ticks) + "\"\n" +
         key.command + "plot " + number(highest_drift_residual) + " with lines " + fair_reference_style + " title \"" +
         bounds_title + "\", \\\n     " + number(lowest_drift_residual) + " with lines " + fair_reference_style +
         " notitle, \\\n     $residual using 1:2 with lines " + colour(palette::measured) + " title \"" +
         residual_title + "\"\n";
    return s + "set yrange [*:*]\nset xtics autofreq\nset ytics autofreq\n";
}

// The rate panel's x axis: the capital panel's own for a window or the narrowest span, else
// logarithmic, labelled at powers of ten (and at 2 and 5 times them over less than two
// decades), or where those would be fewer than two labels, at the capital panel's round values.
std::string rate_x_axis(const series_axis& axis, rate_view view, std::string& title) {
    title = axis.title;
    if (view == rate_view::window || !axis.rate_log_axis) {
        return axis.range(axis.ticks.offset) + tics_command("x", axis.ticks);
    }
    const axis_ticks powers = log_ticks(axis.first_x, axis.last_x);
    if (powers.positions.size() >= 2) {
        title = "series played";
        return "set logscale x\n" + axis.range(0) + tics_command("x", powers);
    }
    return "set logscale x\n" + axis.range(0) + tics_command("x", axis.ticks, axis.ticks.offset);
}

// Lower right: the running rate, in sigmas of the fair rate, on a log axis; per 10,000 series
// when it lies far beyond the fair band; for a window, the window's own rate.
std::string rate_panel(const chart& c, const series_axis& axis) {
    const rate_view view = rate_view_of(c);
    std::string x_title;
    std::string s = rate_place.commands() + rate_x_axis(axis, view, x_title);
    const bool log_x = view != rate_view::window && axis.rate_log_axis;
    const std::string sigma = "σ = " + interval() + "·√(p(1−p)/n)";
    const std::string long_run = formatted("%.5f", long_run_losses_per_line);
    const std::vector<chart_point>& measured = view == rate_view::window ? c.window_rate : c.loss_rate;

    if (view == rate_view::per_interval) {
        const panel_frame frame = per_interval_frame(c, axis);
        const std::vector<chart_point> rates = rates_within(c, frame);
        const std::vector<std::string> titles{"fair game: ± 2σ", "fair rate: " + fair_fraction(),
                                              "long run of this generator: " + long_run, "running rate"};
        const std::vector<std::vector<graph_point>> lines{
            frame.line(rate_band(c, 1, frame)), frame.line(rate_band(c, -1, frame)),
            frame.level(expected_losses_per_line), frame.level(long_run_losses_per_line), frame.line(rates)};
        const placed_key key = place_key(frame, lines, titles, rate_place);
        double far = 0;
        for (const chart_point& p : c.loss_rate) {
            far = std::max(far, std::fabs(p.y));
        }
        s += "set title \"Lost series per " + grouped_interval() + " since series 0: up to " +
             grouped(static_cast<std::uint64_t>(far)) + "σ from " + fair_fraction() + ", so drawn per " +
             grouped_interval() + "\"\nset xlabel \"" + x_title + "\"\nset ylabel \"lost series per " +
             grouped_interval() + "\"\n" + yrange_command(frame.y_low, key.y_high) + "set format y \"%.4f\"\n" +
             key.command + "plot $rate_band_high using 1:2 with lines " + fair_reference_style + " title \"" +
             titles[0] + "\", \\\n     $rate_band_low using 1:2 with lines " + fair_reference_style +
             " notitle, \\\n     " + formatted("%.10g", expected_losses_per_line) + " with lines " +
             colour(palette::fair_reference) + " title \"" + titles[1] + "\", \\\n     " +
             formatted("%.10g", long_run_losses_per_line) + " with lines " + colour(palette::expected) +
             " lw 1.5 dt (8,4) title \"" + titles[2] + "\", \\\n     $rate using 1:2 with lines " +
             colour(palette::measured) + " title \"" + titles[3] + "\"\n";
        return s;
    }

    double lowest = -2;
    double highest = 2;
    double data_low = 0;
    double data_high = 0;
    if (y_extent(measured, data_low, data_high)) {
        lowest = std::min(lowest, data_low);
        highest = std::max(highest, data_high);
    }
    const bool long_run_drawn = view == rate_view::sigmas && !c.long_run_rate.empty();
    if (long_run_drawn && y_extent(c.long_run_rate, data_low, data_high)) {
        lowest = std::min(lowest, data_low);
        highest = std::max(highest, data_high);
    }
    const double margin = data_margin * (highest - lowest);
    const panel_frame frame{axis.first_x, axis.last_x, lowest - margin, highest + margin, log_x};
    std::vector<std::string> titles{"fair game: ±2σ", "fair rate: " + fair_rate()};
    std::vector<std::vector<graph_point>> lines{frame.level(2), frame.level(-2), frame.level(0), frame.line(measured)};
    if (long_run_drawn) {
        titles.push_back("long run of this generator: " + long_run + ", in σ");
        lines.push_back(frame.line(c.long_run_rate));
    }
    titles.emplace_back(view == rate_view::window ? "this window's rate, from its first line" : "running rate");
    const placed_key key = place_key(frame, lines, titles, rate_place);
    if (view == rate_view::window) {
        s += "set title \"Lost series per " + grouped_interval() + " in this window, in σ = " + interval() +
             "·√(p(1−p)/m) from " + fair_fraction() + "\"\n";
    } else {
        s += "set title \"Lost series per " + grouped_interval() + " since series 0, in " + sigma + " from " +
             fair_fraction() + "\"\n";
    }
    s += "set xlabel \"" + x_title + "\"\nset ylabel \"(rate − " + formatted("%.10g", expected_losses_per_line) +
         ") / σ\"\n" + yrange_command(frame.y_low, key.y_high) + key.command + "plot 2 with lines " +
         fair_reference_style + " title \"" + titles[0] + "\", \\\n     -2 with lines " + fair_reference_style +
         " notitle, \\\n     0 with lines " + colour(palette::fair_reference) + " title \"" + titles[1] + "\", \\\n";
    if (long_run_drawn) {
        s += "     $long_run using 1:2 with lines " + colour(palette::expected) + " lw 2 title \"" + titles[2] +
             "\", \\\n";
    }
    return s + "     $" + (view == rate_view::window ? "window_rate" : "rate") + " using 1:2 with lines " +
           colour(palette::measured) + " title \"" + titles.back() + "\"\n";
}

std::string grid_command(chart_format format) {
    return "set grid lt 0 " + colour(format == chart_format::pdf ? palette::grid_page : palette::grid_bitmap) +
           " lw 1\n";
}

}  // namespace

std::string title_of(const chart& c) { return std::string(chart_title) + sample_note(c); }

gnuplot_script chart_script(const chart& c, chart_format format) {
    const series_axis axis = series_axis_of(c);
    gnuplot_script script;
    script.data = data_blocks(c, axis);
    std::string& s = script.commands;
    s = "load \"/dev/fd/";  // appended, not prepended: g++ 12 -m32 warns falsely on that (-Wrestrict)
    s += std::to_string(gnuplot_data_fd) + "\"\n";
    s += row_of(format).terminal_command();
    // gnuplot's own labels (the rate panel's) with the true minus sign the others are written with.
    s += "set encoding utf8\nset minussign\n";
    s += "set multiplot\n" + grid_command(format) + "set format y \"% h\"\n";
    s += capital_panel(c, axis) + (c.drift_residual.empty() ? histogram_panel(c) : drift_residual_panel(c, axis)) +
         rate_panel(c, axis);
    s += "unset multiplot\n";
    return script;
}

}  // namespace plot_capital
