#pragma once

#include "reporting/output_sink.h"
#include "reporting/posix/write_fully.h"

namespace martingale {

// Writes each buffer as it is to a file descriptor: the POSIX text form is the
// characters themselves. A pipe whose reader has gone ends the process by SIGPIPE, as
// for any filter; where SIGPIPE is ignored, or a socket's reader has reset, the write
// fails instead and the process ends here with reader_gone_status, since nothing it
// writes can ever be read. Every other failure makes the stream go silent.
class descriptor_sink final : public output_sink {
public:
    explicit descriptor_sink(int fd, const descriptor_calls& calls = system_descriptor_calls)
        : fd_(fd), calls_(&calls) {}

    bool write_buffer(std::span<const char> text) override {
        const write_outcome outcome = write_fully(fd_, text.data(), text.size(), *calls_);
        if (outcome == write_outcome::reader_gone) {
            calls_->exit_process(static_cast<int>(reader_gone_status));
        }
        return outcome == write_outcome::written;
    }

private:
    int fd_;
    const descriptor_calls* calls_;
};

}  // namespace martingale
