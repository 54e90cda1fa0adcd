#include "reporting/posix/write_fully.h"

#include <unistd.h>

#include <cerrno>

namespace martingale {

const descriptor_calls system_descriptor_calls{::write, ::poll};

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
    return true;
}

}  // namespace

bool write_fully(int fd, const char* data, std::size_t size, const descriptor_calls& calls) {
    while (size > 0) {
        const ssize_t written = calls.write(fd, data, size);
        if (written > 0) {
            data += written;
            size -= static_cast<std::size_t>(written);
            continue;
        }
        const bool retry = written < 0 && (errno == EINTR || (would_block(errno) && wait_until_writable(fd, calls)));
        if (!retry) {
            return false;  // a real error, or a write that took nothing
        }
    }
    return true;
}

}  // namespace martingale
