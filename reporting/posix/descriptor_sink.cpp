#include "reporting/posix/descriptor_sink.h"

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
    return true;
}

}  // namespace

write_outcome write_fully(int fd, const char* data, std::size_t size, const descriptor_calls& calls) {
    while (size > 0) {
        const ssize_t written = calls.write(fd, data, size);
        if (written > 0) {
            data += written;
            size -= static_cast<std::size_t>(written);
            continue;
        }
        if (written == 0) {
            return write_outcome::failed;
        }
        const int error = errno;
        if (error == EPIPE || error == ECONNRESET || error == ECONNREFUSED) {
            return write_outcome::reader_gone;
        }
        if (error != EINTR && !(would_block(error) && wait_until_writable(fd, calls))) {
            return write_outcome::failed;
        }
    }
    return write_outcome::written;
}

// write_fully is inlined here, so that the system call is made one frame nearer the
// writer of the lines: the kernel leaves the processor's predictions of returns cold,
// and every frame live across the call costs a mispredicted return after each write.
[[gnu::flatten]] bool descriptor_sink::write_buffer(std::span<const char> text) {
    const write_outcome outcome = write_fully(fd_, text.data(), text.size(), *calls_);
    if (outcome == write_outcome::reader_gone) {
        calls_->exit_process(static_cast<int>(reader_gone_status));
    }
    return outcome == write_outcome::written;  // after a gone reader, only a stand-in returns here
}

}  // namespace martingale
