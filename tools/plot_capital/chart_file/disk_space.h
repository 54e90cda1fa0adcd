#pragma once

namespace plot_capital {

// Whether the file system of the file open on `fd` may be full: less room is left on it than
// a chart takes, or how much is left cannot be told. A chart cut short on a file system with
// room to spare was not cut short by a full disk.
bool may_be_full(int fd);

}  // namespace plot_capital
