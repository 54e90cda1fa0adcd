#pragma once

#include <string>
#include <vector>

#include "plot_capital/drawing/panel_frame.h"
#include "plot_capital/drawing/series_axis.h"
#include "plot_capital/model/chart_model.h"

namespace plot_capital {

// What the rate panel draws: the running rate since series 0 in sigmas from the fair rate; the
// same per 10,000 series, when it lies so far out that the fair band would be a line; or, for
// a window far from series 0, where the rate since series 0 cannot move, the window's own.
enum class rate_view { sigmas, per_interval, window };

rate_view rate_view_of(const chart& c);

// The rate panel's frame per 10,000 series: its range fits the rate past the axis's first
// decade, where a few lines' rate is still noisy, so that the band and the long-run rate stay
// apart to the eye; with both rates.
panel_frame per_interval_frame(const chart& c, const series_axis& axis);
// The running rate per 10,000 within `frame`: the first lines' rates, noisy, off it, are left
// out, as the band's edges are beyond it.
std::vector<chart_point> rates_within(const chart& c, const panel_frame& frame);
// An edge of the fair band around 10000/1024 per 10,000 series, above for `sign` 1 and below
// for -1, at points even in log x within `frame`: where it runs beyond, it is left out rather
// than cut at the frame, so that a frame raised for the key does not show more of it there.
std::vector<chart_point> rate_band(const chart& c, double sign, const panel_frame& frame);

// The lower right panel's commands: the running rate, in sigmas of the fair rate, on a log
// axis; per 10,000 series when it lies far beyond the fair band; for a window, the window's own.
std::string rate_panel(const chart& c, const series_axis& axis);

}  // namespace plot_capital
