#include "plot_capital/drawing/capital_panel.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <vector>

#include "plot_capital/drawing/chart_palette.h"
#include "plot_capital/drawing/chart_script.h"
#include "plot_capital/drawing/number_form.h"
#include "plot_capital/drawing/panel_frame.h"
#include "plot_capital/drawing/script_text.h"
#include "plot_capital/reading/walk_constants.h"
#include "plot_capital/vocabulary/formatted.h"

namespace plot_capital {

namespace {

// The fair band joins the capital panel's range only while it is at most this many times the
// walk's height; beyond, it would flatten the walk.
constexpr double max_band_to_walk = 10;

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

}  // namespace

// Whether the chart marks a bankroll's ruin: when it falls within the lines read.
bool ruin_in_view(const chart& c) { return c.bankroll && c.bankroll->place == ruin_place::in_input; }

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
        s += "set arrow from " + x + ", graph 0 to " + x + ", graph 1 nohead " + period_boundary_style() + "\n";
    }
    s += marks;
    std::size_t title = 0;
    s += "plot ";
    if (panel.band_drawn) {
        s += "$band using 1:2 with lines " + fair_reference_style() + " title \"" + titles[title++] +
             "\", \\\n     $band using 1:(-$2) with lines " + fair_reference_style() + " notitle, \\\n     ";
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
        s += ", \\\n     keyentry with lines " + period_boundary_style() + " title \"" + titles[title++] + "\"";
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

}  // namespace plot_capital
