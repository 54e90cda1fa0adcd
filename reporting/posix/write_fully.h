#pragma once

#include <poll.h>
#include <sys/types.h>

#include <cstddef>

namespace martingale {

// The system calls that write_fully makes, so that tests can stand in for the kernel.
struct descriptor_calls {
    ssize_t (*write)(int fd, const void* data, std::size_t size);
    int (*poll)(pollfd* fds, nfds_t count, int timeout);
};

extern const descriptor_calls system_descriptor_calls;

// Writes all `size` bytes to `fd`, however the kernel splits them. A short write goes
// on with the rest, an interrupted call is repeated, and a descriptor that would block
// (left non-blocking by whoever started the program) is waited for with poll().
// Returns false on a real error, or when write() accepts nothing.
bool write_fully(int fd, const char* data, std::size_t size, const descriptor_calls& calls = system_descriptor_calls);

}  // namespace martingale
