#pragma once

#include <cstddef>
#include <string_view>

namespace plot_capital {

// Writes every byte of `data` to `fd`, however the kernel splits them: a short write goes
// on with the rest, an interrupted call is repeated, and a descriptor that would block
// (left non-blocking by whoever started the tool) is waited for with poll(). Returns 0
// once all is written, else the errno of the failure (EIO for a write that took nothing).
int write_all(int fd, std::string_view data) noexcept;

}  // namespace plot_capital
