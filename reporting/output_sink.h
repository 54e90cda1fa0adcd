#pragma once

#include <cstddef>
#include <span>

#include "reporting/vocabulary/write_result.h"

namespace martingale {

// Standard output goes out 512 characters at a time: the size of the output buffer.
inline constexpr std::size_t output_buffer_size = 512;

// Where output_buffer hands each full buffer: the part of standard output that differs
// between systems. Each system has its own sink (reporting/posix/, reporting/windows/),
// which writes the text in that system's text form and decides what a failed write
// means; tests put a fake system underneath it.
class output_sink {
public:
    // Writes the whole text. Returns false once the stream must go silent.
    virtual bool write_buffer(std::span<const char> text) = 0;

    // The write that failed, with the system's code for its failure; written while none has.
    const write_result& failure() const { return failure_; }

protected:
    ~output_sink() = default;
    void note_failure(const write_result& failure) { failure_ = failure; }

private:
    write_result failure_;
};

// The sink of the process's standard output, made on first use. The build links the
// one of its system.
output_sink& standard_output_sink();

// The exit status once the reader has gone: 128 + SIGPIPE, what a POSIX shell reports
// for a filter that a closed pipe ended.
inline constexpr unsigned reader_gone_status = 141;

}  // namespace martingale
