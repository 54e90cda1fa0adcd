#pragma once

#include <sys/types.h>

#include <cstddef>
#include <optional>
#include <span>

namespace martingale {

// What a read gave: the bytes it put in the room (0 at the end of the input), or the errno
// of its failure.
struct read_result {
    std::size_t count = 0;
    int error = 0;

    friend bool operator==(const read_result&, const read_result&) = default;
};

// The one read loop: reads what `fd` has, at least one byte unless the input has ended,
// into `room`, where the descriptor stands or, given `offset`, from there on by pread().
// An interrupted call is repeated, and a descriptor that would block (left non-blocking by
// whoever started the process) is waited for with poll().
read_result read_some(int fd, std::span<char> room, std::optional<off_t> offset = std::nullopt);

// Fills all of `room` from `fd`'s `offset` on by pread(), read after read. Stops short only
// at the end of the file: `count` says how far it came.
read_result read_fully_at(int fd, std::span<char> room, off_t offset);

}  // namespace martingale
