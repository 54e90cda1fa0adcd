#pragma once

#include "reporting/block_sink.h"
#include "reporting/posix/write_fully.h"

namespace martingale {

// Writes each block as it is to a file descriptor: the POSIX text form is the
// characters themselves. A pipe whose reader has gone ends the process by SIGPIPE,
// as for any filter; every failed write, EPIPE included, makes the stream go silent.
class descriptor_sink final : public block_sink {
public:
    explicit descriptor_sink(int fd, const descriptor_calls& calls = system_descriptor_calls)
        : fd_(fd), calls_(&calls) {}

    bool write_block(std::span<const char> block) override {
        return write_fully(fd_, block.data(), block.size(), *calls_);
    }

private:
    int fd_;
    const descriptor_calls* calls_;
};

}  // namespace martingale
