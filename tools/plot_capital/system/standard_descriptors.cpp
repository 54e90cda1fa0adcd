#include "plot_capital/system/standard_descriptors.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "plot_capital/vocabulary/chart_error.h"

namespace plot_capital {

void hold_closed_standard_descriptors() {
    for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
        if (fcntl(fd, F_GETFD) >= 0 || errno != EBADF) {
            continue;
        }
        // The lowest free number is fd, since the ones below it are open by now.
        // Standard input is held for neither reading nor writing: held for writing, a chart
        // sent to /dev/fd/0 or /dev/stdin would vanish into /dev/null as if written.
        const int held = open("/dev/null", fd == STDIN_FILENO ? O_PATH : O_RDONLY);
        if (held != fd) {
            throw chart_error(std::string("cannot hold closed descriptor ") + std::to_string(fd) + ": " +
                              std::strerror(errno));
        }
    }
}

}  // namespace plot_capital
