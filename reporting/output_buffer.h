#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <streambuf>

#include "reporting/output_sink.h"

namespace martingale {

// A stream buffer that hands its text to an output_sink in whole buffers of 512
// characters only: a buffer goes out when it is full and a further character arrives.
// It never writes a partial buffer, not even when asked to flush, so whatever has
// reached the system is always a whole number of buffers (in the system's text form);
// text still in the buffer when the process ends is not written.
//
// When a write fails, the buffer refuses every later character, which puts the
// stream on top of it into its error state; it never tries to write again.
class output_buffer : public std::streambuf {
public:
    explicit output_buffer(output_sink& sink);

    output_buffer(const output_buffer&) = delete;
    output_buffer& operator=(const output_buffer&) = delete;

    bool failed() const { return failed_; }

    // Room for `size` characters in the current buffer, to write in place; empty when
    // fewer are left or a write has failed. Writing there sends nothing: the buffer
    // still goes out only when it is full and a further character arrives.
    std::span<char> room(std::size_t size) {
        if (failed_ || static_cast<std::size_t>(epptr() - pptr()) < size) {
            return {};
        }
        return {pptr(), size};
    }

    // Takes the first `count` characters of room(), written in place, into the buffer.
    void advance(std::size_t count) { pbump(static_cast<int>(count)); }

protected:
    int_type overflow(int_type ch) override;
    int sync() override;

private:
    void start_buffer();

    output_sink* sink_;
    bool failed_ = false;
    std::array<char, output_buffer_size> text_{};
};

}  // namespace martingale
