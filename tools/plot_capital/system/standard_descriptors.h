#pragma once

namespace plot_capital {

// A standard descriptor that was closed at start (`plot-capital >&-`) would be the number of
// the next file the tool opens, and the summary would go into the chart. Each closed one is
// taken by /dev/null opened so that it cannot be used (standard input for neither reading nor
// writing, standard output and error for reading), so its number stays taken and every use of
// it still fails, as it would have on the closed descriptor. Throws chart_error when /dev/null cannot be opened.
void hold_closed_standard_descriptors();

}  // namespace plot_capital
