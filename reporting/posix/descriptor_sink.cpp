#include "reporting/posix/descriptor_sink.h"

namespace martingale {

// write_fully is inlined here, so that the system call is made one frame nearer the
// writer of the lines: the kernel leaves the processor's predictions of returns cold,
// and every frame live across the call costs a mispredicted return after each write.
[[gnu::flatten]] bool descriptor_sink::write_buffer(std::span<const char> text) {
    const write_result result = write_fully(fd_, text.data(), text.size(), *calls_);
    if (result.written()) {
        return true;
    }
    if (result.outcome == write_outcome::reader_gone) {
        calls_->exit_process(static_cast<int>(reader_gone_status));
    }
    note_failure(result);
    return false;  // after a gone reader, only a stand-in returns here
}

}  // namespace martingale
