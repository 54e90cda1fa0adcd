#pragma once

#include <sys/types.h>

#include <cstddef>
#include <deque>
#include <string>
#include <vector>

#include "reporting/posix/descriptor_sink.h"

namespace martingale {

// What one write() call does: takes up to `accept` bytes, or fails with `error`.
struct write_reply {
    ssize_t accept;
    int error = 0;
};

inline write_reply takes(ssize_t bytes) { return {bytes}; }
inline write_reply fails(int error) { return {-1, error}; }

// Stands in for the kernel behind write(), poll() and _exit(). Each write() follows the
// next scripted reply; once the script is used up, every write() takes all it is given.
// Each poll() fails with the next error of `poll_errors`, and once those are used up
// reports the descriptor writable. _exit() records its status and returns.
class fake_descriptor {
public:
    explicit fake_descriptor(std::vector<write_reply> replies = {}, std::vector<int> poll_errors = {});
    ~fake_descriptor();
    fake_descriptor(const fake_descriptor&) = delete;
    fake_descriptor& operator=(const fake_descriptor&) = delete;

    static const descriptor_calls calls;

    std::string received;             // every byte written, in order
    std::vector<std::size_t> writes;  // the size asked for by each write() call
    int polls = 0;
    std::vector<int> exit_statuses;  // one per _exit() call

private:
    static ssize_t write(int fd, const void* data, std::size_t size);
    static int poll(pollfd* fds, nfds_t count, int timeout);
    static void exit_process(int status);

    std::deque<write_reply> replies_;
    std::deque<int> poll_errors_;
    static fake_descriptor* current_;
};

}  // namespace martingale
