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

}  // namespace martingale
