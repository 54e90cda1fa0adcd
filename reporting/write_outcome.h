#pragma once

namespace martingale {

// What became of writing a whole buffer, on either system.
enum class write_outcome {
    written,      // every byte
    reader_gone,  // a pipe or socket whose reader has gone: nothing written can ever be read
    failed,       // any other failure, or a write that took nothing
};

// The exit status once the reader has gone: 128 + SIGPIPE, what a POSIX shell reports
// for a filter that a closed pipe ended.
inline constexpr unsigned reader_gone_status = 141;

}  // namespace martingale
