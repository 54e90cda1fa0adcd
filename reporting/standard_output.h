#pragma once

#include <ostream>

namespace martingale {

// The program's standard output: a stream over file descriptor 1 through a
// block_output_buffer, in the classic locale with default formatting. It is never
// flushed, and once a write fails it silently drops everything that follows.
std::ostream& standard_output();

}  // namespace martingale
