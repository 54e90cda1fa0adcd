#pragma once

#include <poll.h>
#include <sys/types.h>

#include <cstddef>

#include "reporting/output_sink.h"

namespace martingale {

// The system calls that standard output makes on POSIX, so that tests can stand in for
// the kernel.
struct descriptor_calls {
    ssize_t (*write)(int fd, const void* data, std::size_t size);
    int (*poll)(pollfd* fds, nfds_t count, int timeout);
    void (*exit_process)(int status);
};

extern const descriptor_calls system_descriptor_calls;

// Writes all `size` bytes to `fd`, however the kernel splits them. A short write goes
// on with the rest, an interrupted call is repeated, and a descriptor that would block
// (left non-blocking by whoever started the program) is waited for with poll().
// EPIPE, ECONNRESET and ECONNREFUSED (a connected datagram socket whose reader has
// closed) mean the reader has gone; any other error, or a write that accepts nothing, a
// failure.
write_outcome write_fully(int fd, const char* data, std::size_t size,
                          const descriptor_calls& calls = system_descriptor_calls);

// Writes each buffer as it is to a file descriptor: the POSIX text form is the
// characters themselves. A pipe whose reader has gone ends the process by SIGPIPE, as
// for any filter; where SIGPIPE is ignored, or a socket's reader has reset or closed, the
// write fails instead, and the process ends here with reader_gone_status. Every other failure
// makes the stream go silent.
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
