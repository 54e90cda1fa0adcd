#pragma once

#include <poll.h>

#include <cerrno>

namespace martingale {

// Whether a call failed with `error` only because the descriptor is non-blocking (left so by
// whoever started the process, or made so on purpose) and not ready yet: the one place
// that names the two codes POSIX allows for it.
inline bool would_block(int error) { return error == EAGAIN || error == EWOULDBLOCK; }

// Waits until `fd` is ready for `events` (POLLIN, POLLOUT), a signal's interruption
// repeated. Returns 0, or the errno of poll()'s own failure.
template <class poll_call>
int wait_until_ready(int fd, short events, poll_call&& poll) {
    pollfd request{fd, events, 0};
    while (poll(&request, 1, -1) < 0) {
        if (errno != EINTR) {
            return errno;
        }
    }
    return 0;
}

}  // namespace martingale
