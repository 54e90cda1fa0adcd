#pragma once

#include "reporting/block_output_stream.h"

namespace martingale {

// The program's standard output: a stream over the system's standard output through a
// block_output_buffer, in the classic locale with default formatting. It is never
// flushed, and once a write fails it silently drops everything that follows.
block_output_stream& standard_output();

}  // namespace martingale
