#include "reporting/windows/handle_sink.h"

#include <algorithm>

#include "reporting/windows/crlf_text.h"

namespace martingale {

bool handle_sink::write_block(std::span<const char> block) {
    // A block is never longer than output_block_size; a longer one would go in pieces.
    while (!block.empty()) {
        const std::span<const char> piece = block.first(std::min(block.size(), output_block_size));
        block = block.subspan(piece.size());
        switch (write_file_fully(handle_, text_.data(), to_crlf(piece, text_.data()), *calls_)) {
            case write_outcome::written:
                break;
            case write_outcome::reader_gone:
                calls_->exit_process(reader_gone_status);
                return false;  // only a stand-in for the system comes back here
            case write_outcome::failed:
                return false;
        }
    }
    return true;
}

}  // namespace martingale
