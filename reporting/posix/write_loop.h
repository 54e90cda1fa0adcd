#pragma once

#include <poll.h>
#include <sys/types.h>

#include <cerrno>
#include <cstddef>
#include <string_view>

#include "reporting/posix/would_block.h"
#include "reporting/vocabulary/write_result.h"

namespace martingale {

// The system calls that a write makes on POSIX, so that tests can stand in for the kernel.
struct descriptor_calls {
    ssize_t (*write)(int fd, const void* data, std::size_t size);
    int (*poll)(pollfd* fds, nfds_t count, int timeout);
    void (*exit_process)(int status);
};

extern const descriptor_calls system_descriptor_calls;

// The one write loop: writes all `size` bytes to `fd` by `write_some(data, size)`, one
// write() or pwrite() that returns what it took, however the kernel splits them. A short
// write goes on with the rest, an interrupted call is repeated, and a descriptor that would
// block (left non-blocking by whoever started the process) is waited for with `poll`.
// EPIPE, ECONNRESET and ECONNREFUSED (a connected datagram socket whose reader has closed)
// mean the reader has gone; any other error, or a write that accepts nothing, a failure.
// The result carries the errno of the failure.
template <class write_call, class poll_call>
write_result write_whole(int fd, const char* data, std::size_t size, write_call&& write_some, poll_call&& poll) {
    while (size > 0) {
        const ssize_t written = write_some(data, size);
        if (written > 0) {
            data += written;
            size -= static_cast<std::size_t>(written);
            continue;
        }
        if (written == 0) {
            return {write_outcome::failed, 0};
        }
        const int error = errno;
        if (error == EPIPE || error == ECONNRESET || error == ECONNREFUSED) {
            return {write_outcome::reader_gone, static_cast<std::uint32_t>(error)};
        }
        if (error == EINTR) {
            continue;
        }
        if (!would_block(error)) {
            return {write_outcome::failed, static_cast<std::uint32_t>(error)};
        }
        if (const int poll_error = wait_until_ready(fd, POLLOUT, poll); poll_error != 0) {
            return {write_outcome::failed, static_cast<std::uint32_t>(poll_error)};
        }
    }
    return {};
}

// Writes all `size` bytes to `fd` where it stands, by the write loop above.
inline write_result write_fully(int fd, const char* data, std::size_t size,
                                const descriptor_calls& calls = system_descriptor_calls) {
    return write_whole(
        fd, data, size, [&](const char* from, std::size_t count) { return calls.write(fd, from, count); }, calls.poll);
}

// Writes all of `data` to `fd` from `offset` on, by pwrite(), by the write loop above;
// where the descriptor stands is left as it is.
write_result write_fully_at(int fd, std::string_view data, off_t offset);

}  // namespace martingale
