#include "tests/reporting/windows/fake_handle.h"

#include <algorithm>
#include <stdexcept>

namespace martingale {

fake_handle* fake_handle::current_ = nullptr;

const handle_calls fake_handle::calls{&fake_handle::write_file, &fake_handle::last_error, &fake_handle::exit_process};

fake_handle::fake_handle(std::vector<file_write_reply> replies) : replies_(replies.begin(), replies.end()) {
    if (current_ != nullptr) {
        throw std::logic_error("only one fake_handle at a time");
    }
    current_ = this;
}

fake_handle::~fake_handle() { current_ = nullptr; }

bool fake_handle::write_file(void*, const char* data, std::uint32_t size, std::uint32_t& written) {
    fake_handle& self = *current_;
    self.writes.push_back(size);
    file_write_reply reply{size};
    if (!self.replies_.empty()) {
        reply = self.replies_.front();
        self.replies_.pop_front();
    }
    written = 0;
    if (reply.error != 0) {
        self.last_error_ = reply.error;
        return false;
    }
    written = std::min(reply.accept, size);
    self.received.append(data, written);
    return true;
}

std::uint32_t fake_handle::last_error() { return current_->last_error_; }

void fake_handle::exit_process(unsigned status) { current_->exit_statuses.push_back(status); }

}  // namespace martingale
