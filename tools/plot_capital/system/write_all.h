#pragma once

#include <cstddef>
#include <string_view>

namespace plot_capital {

// Writes every byte of `data` to `fd`, however the kernel splits them, by the project's one
// write loop (reporting/posix/write_loop.h). Returns 0 once all is written, else the errno
// of the failure (EIO for a write that took nothing).
int write_all(int fd, std::string_view data) noexcept;

}  // namespace plot_capital
