#pragma once

#include "reporting/output_sink.h"
#include "reporting/output_stream.h"

namespace martingale {

// The program's standard output: a stream over the system's standard output through an
// output_buffer, in the classic locale with default formatting, made on first use. It is
// never flushed; once a write fails it silently drops everything that follows, and once
// the reader has gone the process ends. The sink under it is the one of the system
// (reporting/posix/, reporting/windows/) that the build links.
inline output_stream& standard_output() {
    static output_stream stream{standard_output_sink()};
    return stream;
}

}  // namespace martingale
