#pragma once

#include "reporting/output_sink.h"
#include "reporting/posix/write_loop.h"

namespace martingale {

// Writes each buffer as it is to a file descriptor: the POSIX text form is the
// characters themselves. A pipe whose reader has gone ends the process by SIGPIPE, as
// for any filter; where SIGPIPE is ignored, or a socket's reader has reset or closed, the
// write fails instead, and the process ends here with reader_gone_status. Every other failure
// makes the stream go silent, and the sink keeps it with the system's code for it.
class descriptor_sink final : public output_sink {
public:
    explicit descriptor_sink(int fd, const descriptor_calls& calls = system_descriptor_calls)
        : fd_(fd), calls_(&calls) {}

    bool write_buffer(std::span<const char> text) override;

private:
    int fd_;
    const descriptor_calls* calls_;
};

}  // namespace martingale
