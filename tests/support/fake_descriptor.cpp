#include "tests/support/fake_descriptor.h"

#include <algorithm>
#include <cerrno>
#include <stdexcept>

namespace martingale {

fake_descriptor* fake_descriptor::current_ = nullptr;

const descriptor_calls fake_descriptor::calls{&fake_descriptor::write, &fake_descriptor::poll,
                                              &fake_descriptor::exit_process};

fake_descriptor::fake_descriptor(std::vector<write_reply> replies, std::vector<int> poll_errors)
    : replies_(replies.begin(), replies.end()), poll_errors_(poll_errors.begin(), poll_errors.end()) {
    if (current_ != nullptr) {
        throw std::logic_error("only one fake_descriptor at a time");
    }
    current_ = this;
}

fake_descriptor::~fake_descriptor() { current_ = nullptr; }

ssize_t fake_descriptor::write(int, const void* data, std::size_t size) {
    fake_descriptor& self = *current_;
    self.writes.push_back(size);
    write_reply reply{static_cast<ssize_t>(size)};
    if (!self.replies_.empty()) {
        reply = self.replies_.front();
        self.replies_.pop_front();
    }
    if (reply.accept < 0) {
        errno = reply.error;
        return -1;
    }
    const auto accepted = std::min(static_cast<std::size_t>(reply.accept), size);
    self.received.append(static_cast<const char*>(data), accepted);
    return static_cast<ssize_t>(accepted);
}

int fake_descriptor::poll(pollfd* fds, nfds_t, int) {
    fake_descriptor& self = *current_;
    ++self.polls;
    if (!self.poll_errors_.empty()) {
        errno = self.poll_errors_.front();
        self.poll_errors_.pop_front();
        return -1;
    }
    fds[0].revents = POLLOUT;
    return 1;
}

void fake_descriptor::exit_process(int status) { current_->exit_statuses.push_back(status); }

}  // namespace martingale
