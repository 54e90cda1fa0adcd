#pragma once

#include <cstddef>
#include <ios>
#include <locale>
#include <ostream>

#include "reporting/output_buffer.h"

namespace martingale {

// An output stream through its own output_buffer over `sink`, in the classic locale with
// default formatting, that also offers a writer room in the buffer to write in place
// (see write_progress_line).
class output_stream final : public std::ostream {
public:
    explicit output_stream(output_sink& sink) : std::ostream(nullptr), buffer_(sink) {
        rdbuf(&buffer_);
        imbue(std::locale::classic());
    }

    // Where a writer may put up to output_buffer_slack characters in place (see
    // output_buffer::place()); nullptr when the stream is in error, as it is after a
    // failed write.
    char* place() { return good() ? buffer_.place() : nullptr; }
    // Takes `count` characters written at place() in; a failed write on the way puts the
    // stream in its error state, as a failed insertion would.
    void take(std::size_t count) {
        if (!buffer_.take(count)) {
            setstate(std::ios::badbit);
        }
    }

    // Writes out the last partial buffer (output_buffer::write_out_rest); a failed write
    // puts the stream in its error state.
    void write_out_rest() {
        if (!buffer_.write_out_rest()) {
            setstate(std::ios::badbit);
        }
    }

private:
    output_buffer buffer_;
};

}  // namespace martingale
