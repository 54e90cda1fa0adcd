#pragma once

#include <array>
#include <cstddef>
#include <streambuf>

#include "reporting/output_sink.h"

namespace martingale {

// How many characters a writer in place may write past the buffer's end (see place()):
// room for two progress lines written one after the other.
inline constexpr std::size_t output_buffer_slack = 192;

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

    // Where a writer may put up to output_buffer_slack characters in place, past the
    // buffer's end if need be. Writing there sends nothing: take() counts them in.
    char* place() { return pptr(); }

    // Takes the first `count` (at most output_buffer_slack) characters written at
    // place() into the stream. When they run past the buffer's end, a further character
    // has come to the full buffer: it goes out, and the rest begin the next buffer.
    // Returns false when that write fails, or once one has: the put area then stays
    // full, so that every later character runs past its end and is refused.
    bool take(std::size_t count) {
        if (count <= static_cast<std::size_t>(epptr() - pptr())) {
            pbump(static_cast<int>(count));
            return true;
        }
        return take_across(count);
    }

    // Hands what the buffer holds, a partial buffer too, to the sink: for a writer that
    // ends by itself, where the program, stopped from outside, never writes its last
    // partial buffer. Returns false when that write fails, or once one has.
    bool write_out_rest();

protected:
    int_type overflow(int_type ch) override;
    int sync() override;

private:
    void start_buffer();
    // Hands the buffer up to `end` to the sink and starts the next; returns false when the
    // write fails, or once one has.
    bool send_buffer(const char* end);
    bool send_full_buffer() { return send_buffer(epptr()); }
    bool take_across(std::size_t count);

    output_sink* sink_;
    bool failed_ = false;
    // The buffer, and after it the room that characters written in place may run into.
    std::array<char, output_buffer_size + output_buffer_slack> text_{};
};

}  // namespace martingale
