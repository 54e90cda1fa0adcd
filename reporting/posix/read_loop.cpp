#include "reporting/posix/read_loop.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include "reporting/posix/would_block.h"

namespace martingale {

read_result read_some(int fd, std::span<char> room, std::optional<off_t> offset) {
    for (;;) {
        const ssize_t n =
            offset ? ::pread(fd, room.data(), room.size(), *offset) : ::read(fd, room.data(), room.size());
        if (n >= 0) {
            return {static_cast<std::size_t>(n), 0};
        }
        const int error = errno;
        if (error == EINTR) {
            continue;
        }
        if (!would_block(error)) {
            return {0, error};
        }
        if (const int poll_error = wait_until_ready(fd, POLLIN, ::poll); poll_error != 0) {
            return {0, poll_error};
        }
    }
}

read_result read_fully_at(int fd, std::span<char> room, off_t offset) {
    std::size_t filled = 0;
    while (filled < room.size()) {
        const read_result got = read_some(fd, room.subspan(filled), offset + static_cast<off_t>(filled));
        if (got.error != 0) {
            return {filled, got.error};
        }
        if (got.count == 0) {
            break;
        }
        filled += got.count;
    }
    return {filled, 0};
}

}  // namespace martingale
