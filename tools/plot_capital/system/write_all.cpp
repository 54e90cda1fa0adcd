#include "plot_capital/system/write_all.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace plot_capital {

int write_all(int fd, std::string_view data) noexcept {
    while (!data.empty()) {
        const ssize_t n = write(fd, data.data(), data.size());
        if (n > 0) {
            data.remove_prefix(static_cast<std::size_t>(n));
            continue;
        }
        if (n == 0) {
            return EIO;
        }
        if (errno == EINTR) {
            continue;
        }
        if (errno != EAGAIN && errno != EWOULDBLOCK) {
            return errno;
        }
        pollfd ready{.fd = fd, .events = POLLOUT, .revents = 0};
        if (poll(&ready, 1, -1) < 0 && errno != EINTR) {
            return errno;
        }
    }
    return 0;
}

}  // namespace plot_capital
