#pragma once

#include <string>

namespace plot_capital {

// Where a panel stands on the chart, in fractions of the whole chart from its lower left
// corner, and the size of its plot area in pixels of the bitmap (the frame, less the room
// gnuplot leaves for the title, the tick labels and the axis titles), which tells how much
// of the panel a key or a column of pixels takes.
struct panel_place {
    double left;
    double bottom;
    double width;
    double height;
    double plot_width_pixels;
    double plot_height_pixels;

    // gnuplot's commands that put the next plot there.
    std::string commands() const;
};

// The capital across the top; below it, the lost series at the left and their rate at the right.
inline constexpr panel_place capital_place{0, 0.45, 1, 0.55, 1110, 385};
inline constexpr panel_place losses_place{0, 0, 0.42, 0.45, 420, 315};
inline constexpr panel_place rate_place{0.42, 0, 0.58, 0.45, 640, 310};

// The key's text, in pixels of the bitmap: a row's height, the width gnuplot makes room for
// per byte of a title (more than a character is drawn wide: it reckons widths by bytes, so
// these err on the wide side) and the sample line beside each title with its gaps.
inline constexpr double key_row_pixels = 14;
inline constexpr double key_character_pixels = 9.5;
inline constexpr double key_sample_pixels = 50;

// Margins of a panel's y range, in fractions of what it holds, beyond the data at either end.
inline constexpr double data_margin = 0.05;

// The marks at the capital panel's edge for a line off the panel, in fractions of the
// panel's frame: they stand this much of the x span before the last capital, the arrow runs
// from its tail to its head, just inside the edge, and the text stands one row in from the
// edge or two.
struct edge_mark_place {
    double before_last_capital;
    double arrow_tail;
    double arrow_head;
    double first_row;
    double second_row;
};
inline constexpr edge_mark_place edge_marks{0.006, 0.13, 0.01, 0.07, 0.15};

}  // namespace plot_capital
