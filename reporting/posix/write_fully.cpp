/*
 * Offers the remaining bytes to the kernel until none are left, and turns errno into the
 * write_outcome that the caller acts on.
 */
#include "reporting/posix/write_fully.h"

#include <unistd.h>

#include <cerrno>

namespace martingale {

const descriptor_calls system_descriptor_calls{::write, ::poll, ::_exit};

namespace {

bool would_block(int error) { return error == EAGAIN || error == EWOULDBLOCK; }

// Waits until `fd` accepts data again. Returns false when poll() itself fails.
bool wait_until_writable(int fd, const descriptor_calls& calls) {
    pollfd request{fd, POLLOUT, 0};
    while (calls.poll(&request, 1, -1) < 0) {
        if (errno != EINTR) {
            return false;
        }
    }
    // An error or hang-up also ends the wait; the next write then reports it.
    return true;
}

}  // namespace

write_outcome write_fully(int fd, const char* data, std::size_t size, const descriptor_calls& calls) {
    // A size of zero makes no call and counts as written.
    while (size > 0) {
        const ssize_t written = calls.write(fd, data, size);
        if (written > 0) {
            data += written;
            size -= static_cast<std::size_t>(written);
            continue;
        }
        if (written == 0) {
            return write_outcome::failed;  // a write that took nothing
        }
        // Saved at once, since poll() may overwrite errno.
        const int error = errno;
        if (error == EPIPE || error == ECONNRESET) {
            return write_outcome::reader_gone;
        }
        // EINTR skips the wait and retries at once; data and size are unchanged, so the same bytes
        // are offered again.
        if (error != EINTR && !(would_block(error) && wait_until_writable(fd, calls))) {
            return write_outcome::failed;
        }
    }
    return write_outcome::written;
}

}  // namespace martingale
