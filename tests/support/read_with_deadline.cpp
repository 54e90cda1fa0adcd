#include "tests/support/read_with_deadline.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace martingale {

std::optional<std::string> read_once(int fd, deadline until, std::size_t most) {
    using std::chrono::milliseconds;
    for (;;) {
        const auto left = std::chrono::ceil<milliseconds>(until - std::chrono::steady_clock::now());
        if (left <= milliseconds::zero()) {
            return std::nullopt;
        }
        pollfd request{fd, POLLIN, 0};
        const int ready = poll(&request, 1, static_cast<int>(std::min<milliseconds::rep>(left.count(), 60'000)));
        if (ready < 0 && errno != EINTR) {
            throw std::runtime_error(std::string("poll failed: ") + std::strerror(errno));
        }
        if (ready > 0) {
            break;
        }
    }
    std::string data(most, '\0');
    ssize_t n;
    while ((n = ::read(fd, data.data(), most)) < 0 && errno == EINTR) {
    }
    if (n < 0) {
        throw std::runtime_error(std::string("read failed: ") + std::strerror(errno));
    }
    data.resize(static_cast<std::size_t>(n));
    return data;
}

std::string read_until(int fd, std::size_t size, deadline until) {
    std::string text;
    while (text.size() < size) {
        const std::optional<std::string> chunk = read_once(fd, until, std::min<std::size_t>(size - text.size(), 65536));
        if (!chunk || chunk->empty()) {
            break;
        }
        text += *chunk;
    }
    return text;
}

}  // namespace martingale
