#include "tests/windows/fake_handle.h"

#include <algorithm>
#include <stdexcept>

namespace martingale {

fake_handle* fake_handle::current_ = nullptr;

const handle_calls fake_handle::calls{&fake_handle::write_file, &fake_handle::last_error, &fake_handle::exit_process};

fake_handle::fake_handle(std::vector<file_write_reply> replies) : replies_(replies.begin(), replies.end()) {
    // A throw here leaves current_ with the first object, as the destructor of an unfinished one
    // does not run.
    if (current_ != nullptr) {
        throw std::logic_error("only one fake_handle at a time");
    }
    current_ = this;
}

fake_handle::~fake_handle() { current_ = nullptr; }

BOOL WINAPI fake_handle::write_file(HANDLE, LPCVOID data, DWORD size, LPDWORD written, LPOVERLAPPED) {
    fake_handle& self = *current_;
    self.writes.push_back(size);
    file_write_reply reply{size};
    if (!self.replies_.empty()) {
        reply = self.replies_.front();
        self.replies_.pop_front();
    }
    *written = 0;
    if (reply.error != ERROR_SUCCESS) {
        self.last_error_ = reply.error;
        return FALSE;
    }
    *written = std::min(reply.accept, size);
    self.received.append(static_cast<const char*>(data), *written);
    return TRUE;
}

DWORD WINAPI fake_handle::last_error() { return current_->last_error_; }

void WINAPI fake_handle::exit_process(UINT status) { current_->exit_statuses.push_back(status); }

}  // namespace martingale
