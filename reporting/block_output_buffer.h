#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <streambuf>

#include "reporting/block_sink.h"

namespace martingale {

// A stream buffer that hands its text to a block_sink in whole blocks of 512
// characters only: a block goes out when it is full and a further character arrives.
// It never writes a partial block, not even when asked to flush, so whatever has
// reached the system is always a whole number of blocks (in the system's text form);
// text still in the buffer when the process ends is not written.
//
// When a write fails, the buffer refuses every later character, which puts the
// stream on top of it into its error state; it never tries to write again.
class block_output_buffer : public std::streambuf {
public:
    static constexpr std::size_t block_size = output_block_size;

    explicit block_output_buffer(block_sink& sink);

    block_output_buffer(const block_output_buffer&) = delete;
    block_output_buffer& operator=(const block_output_buffer&) = delete;

    bool failed() const { return failed_; }

    // The room left in the current block, for writing characters in place; empty once
    // a write has failed. Writing there sends nothing: the block still goes out only
    // when it is full and a further character arrives through the stream.
    std::span<char> free_space() {
        if (failed_) {
            return {};
        }
        return {pptr(), epptr()};
    }

    // Takes the first `count` characters of free_space(), written in place, into the block.
    void advance(std::size_t count) { pbump(static_cast<int>(count)); }

protected:
    int_type overflow(int_type ch) override;
    int sync() override;

private:
    void start_block();

    block_sink* sink_;
    bool failed_ = false;
    std::array<char, block_size> block_{};
};

}  // namespace martingale
