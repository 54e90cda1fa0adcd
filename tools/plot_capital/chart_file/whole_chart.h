#pragma once

#include "plot_capital/vocabulary/chart_format.h"

namespace plot_capital {

// Whether the file open on `fd` (for reading) is a whole chart of `format`: the signature of
// its row first and its end last (PNG's IEND chunk, SVG's closing </svg> tag, PDF's %%EOF
// marker), followed by nothing but the trailing bytes its row allows. A writer that met a
// full disk and carried on (gnuplot exits 0 then) leaves a file cut short, which fails the
// second test.
bool is_whole_chart(int fd, chart_format format);

}  // namespace plot_capital
