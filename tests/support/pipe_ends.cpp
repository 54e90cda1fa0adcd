#include "tests/support/pipe_ends.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

namespace martingale {

pipe_ends::pipe_ends(kind channel) {
    int ends[2];
    const int result =
        channel == records ? socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, ends) : pipe2(ends, O_CLOEXEC);
    if (result != 0) {
        throw std::runtime_error(std::string("cannot make a channel: ") + std::strerror(errno));
    }
    read = ends[0];
    write = ends[1];
}

pipe_ends::~pipe_ends() {
    close_read();
    close_write();
}

void pipe_ends::close_read() {
    if (read >= 0) {
        close(read);
    }
    read = -1;
}

void pipe_ends::close_write() {
    if (write >= 0) {
        close(write);
    }
    write = -1;
}

}  // namespace martingale
