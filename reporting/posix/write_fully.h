#pragma once

#include <poll.h>
#include <sys/types.h>

#include <cstddef>

#include "reporting/write_outcome.h"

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
// EPIPE and ECONNRESET (seen where SIGPIPE is ignored or a socket's peer has reset) mean
// the reader has gone; every other error, or a write that accepts nothing, a failure.
write_outcome write_fully(int fd, const char* data, std::size_t size,
                          const descriptor_calls& calls = system_descriptor_calls);

}  // namespace martingale
