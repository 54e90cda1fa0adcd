#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>

namespace martingale {

using deadline = std::chrono::steady_clock::time_point;

inline deadline from_now(std::chrono::steady_clock::duration patience) {
    return std::chrono::steady_clock::now() + patience;
}

// One read() of at most `most` bytes from `fd`, once data or end of file has come.
// Returns what it read (empty at end of file), or nothing when `until` passes first.
// On a socket of records, one call reads one record, cut to `most` bytes.
std::optional<std::string> read_once(int fd, deadline until, std::size_t most = 65536);

// Reads until `size` bytes have come, the writer has gone or `until` has passed, and
// returns what came.
std::string read_until(int fd, std::size_t size, deadline until);

}  // namespace martingale
