#pragma once

#include <cstddef>
#include <span>

namespace martingale {

// The stream's block: standard output goes out 512 characters at a time.
inline constexpr std::size_t output_block_size = 512;

// Where block_output_buffer hands each full block: the part of standard output that
// differs between systems. Each system has its own sink (reporting/posix/,
// reporting/windows/), which writes the block in that system's text form and decides
// what a failed write means; tests put a fake system underneath it.
class block_sink {
public:
    // Writes the whole block. Returns false once the stream must go silent.
    virtual bool write_block(std::span<const char> block) = 0;

protected:
    ~block_sink() = default;
};

}  // namespace martingale
