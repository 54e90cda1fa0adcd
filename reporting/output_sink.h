#pragma once

#include <cstddef>
#include <span>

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

protected:
    ~output_sink() = default;
};

// The sink of the process's standard output, made on first use. The build links the
// one of its system.
output_sink& standard_output_sink();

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
