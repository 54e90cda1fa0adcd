#pragma once

#include <string_view>

namespace plot_capital {

// The chart's colours, each named by what it draws, so that every panel draws the same thing
// in the same colour and a change of colour is made once.
namespace palette {

// What was measured: the capital, the lost series, the running rate.
inline constexpr std::string_view measured = "#1f5fbf";
// The capital as a broad light ribbon, where a line runs along it on top.
inline constexpr std::string_view measured_ribbon = "#a9c4ef";
// What a fair game gives: its band, its ±2σ lines, the bounds the period sets.
inline constexpr std::string_view fair_reference = "#999999";
// What theory expects of the counts: the binomial law, the generator's long-run rate.
inline constexpr std::string_view expected = "#bf3f1f";
// The drift of the generator's period, drawn over the capital's ribbon: dark and strong.
inline constexpr std::string_view drift = "#b00000";
// Marks at a panel's edge for the drift line and the fair band when they lie off it.
inline constexpr std::string_view drift_mark = "#bf3f1f";
inline constexpr std::string_view band_mark = "#666666";
// The period boundaries, unlike the grid's grey dots.
inline constexpr std::string_view period_boundary = "#2f8f2f";
// A bankroll's floor and its ruin.
inline constexpr std::string_view bankroll = "#7f2fbf";
// The grid, dotted and light on every format: the bitmap draws its dots half a pixel wide,
// at a fifth of their colour, and the page whole pixels wide, so the page's are lighter.
inline constexpr std::string_view grid_bitmap = "#808080";
inline constexpr std::string_view grid_page = "#cccccc";

}  // namespace palette

}  // namespace plot_capital
