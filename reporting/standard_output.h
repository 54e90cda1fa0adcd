#pragma once

#include "reporting/output_stream.h"

namespace martingale {

// The program's standard output: a stream over the system's standard output through an
// output_buffer, in the classic locale with default formatting. It is never flushed;
// once a write fails it silently drops everything that follows, and once the reader
// has gone the process ends.
output_stream& standard_output();

}  // namespace martingale
