#include "reporting/posix/write_loop.h"

#include <unistd.h>

namespace martingale {

const descriptor_calls system_descriptor_calls{::write, ::poll, ::_exit};

write_result write_fully_at(int fd, std::string_view data, off_t offset) {
    return write_whole(
        fd, data.data(), data.size(),
        [&](const char* from, std::size_t count) {
            const ssize_t written = ::pwrite(fd, from, count, offset);
            offset += written > 0 ? written : 0;
            return written;
        },
        ::poll);
}

}  // namespace martingale
