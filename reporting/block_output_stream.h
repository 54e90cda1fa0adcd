#pragma once

#include <locale>
#include <ostream>

#include "reporting/block_output_buffer.h"

namespace martingale {

// An output stream over a block_output_buffer, in the classic locale with default
// formatting, that also lets a writer reach the buffer's current block and write in
// place (see write_progress_line). The buffer is given once and is not replaced.
class block_output_stream : public std::ostream {
public:
    explicit block_output_stream(block_output_buffer& buffer) : std::ostream(&buffer), buffer_(&buffer) {
        imbue(std::locale::classic());
    }

    block_output_buffer& buffer() { return *buffer_; }

private:
    block_output_buffer* buffer_;
};

}  // namespace martingale
