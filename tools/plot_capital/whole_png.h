#pragma once

namespace plot_capital {

// Whether the file open on `fd` (for reading) is a whole PNG: the PNG signature first and the
// IEND chunk last. A writer that met a full disk and carried on (gnuplot exits 0 then) leaves
// a file cut short, which fails the second test.
bool is_whole_png(int fd);

}  // namespace plot_capital
