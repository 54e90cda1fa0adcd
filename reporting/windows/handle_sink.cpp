#include "reporting/windows/handle_sink.h"

#include <algorithm>

namespace martingale {

bool handle_sink::write_buffer(std::span<const char> text) {
    // A buffer is never longer than output_buffer_size; a longer text would go in pieces.
    while (!text.empty()) {
        const std::span<const char> piece = text.first(std::min(text.size(), output_buffer_size));
        text = text.subspan(piece.size());
        const write_result result =
            write_file_fully(handle_, crlf_text_.data(), to_crlf(piece, crlf_text_.data()), *calls_);
        if (result.outcome == write_outcome::reader_gone) {
            calls_->exit_process(reader_gone_status);
        }
        if (!result.written()) {
            note_failure(result);
            return false;  // after a gone reader, only a stand-in for the system returns here
        }
    }
    return true;
}

}  // namespace martingale
