#pragma once

namespace plot_capital {

// A fair game keeps the capital after n series mostly within +-2 sqrt(1023 n).
double fair_band(double series_played);

// The straight line the capital follows over many periods: -63,425 units per period.
double drift_line(double series_played);

}  // namespace plot_capital
