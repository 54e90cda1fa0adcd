#pragma once

#include <cstddef>
#include <locale>
#include <ostream>
#include <span>

#include "reporting/output_buffer.h"

namespace martingale {

// An output stream through its own output_buffer over `sink`, in the classic locale with
// default formatting, that also offers a writer room in the buffer to write in place
// (see write_progress_line).
class output_stream : public std::ostream {
public:
    explicit output_stream(output_sink& sink) : std::ostream(nullptr), buffer_(sink) {
        rdbuf(&buffer_);
        imbue(std::locale::classic());
    }

    // Room for `size` characters in the buffer, to write in place; empty when fewer are
    // left or the stream has failed. Written characters count once advance() takes them.
    std::span<char> room(std::size_t size) { return good() ? buffer_.room(size) : std::span<char>{}; }
    void advance(std::size_t count) { buffer_.advance(count); }

    const output_buffer& buffer() const { return buffer_; }

private:
    output_buffer buffer_;
};

}  // namespace martingale
