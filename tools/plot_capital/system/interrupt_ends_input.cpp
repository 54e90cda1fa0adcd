#include "plot_capital/system/interrupt_ends_input.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "plot_capital/system/group_ends_with_tool.h"
#include "plot_capital/vocabulary/chart_error.h"

namespace plot_capital {

namespace {

// For the handler: the input's descriptor, /dev/null to put in its place, and whether the
// first SIGINT has come.
volatile std::sig_atomic_t input = -1;
volatile std::sig_atomic_t null_device = -1;
volatile std::sig_atomic_t interrupted = 0;

extern "C" void end_input_or_end(int signal) {
    if (interrupted == 0) {
        interrupted = 1;
        const int saved_errno = errno;
        dup2(null_device, input);
        errno = saved_errno;
        return;
    }
    end_group_and_tool(signal);
}

}  // namespace

interrupt_ends_input::interrupt_ends_input(int input_fd) {
    sigaction(SIGINT, nullptr, &previous_);
    if (previous_.sa_handler == SIG_IGN) {
        return;
    }
    const int null_fd = open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (null_fd < 0) {
        throw chart_error(std::string("cannot open /dev/null: ") + std::strerror(errno));
    }
    input = input_fd;
    null_device = null_fd;
    interrupted = 0;
    struct sigaction action {};
    action.sa_handler = end_input_or_end;
    action.sa_flags = SA_RESTART;  // a read restarted after the handler reads /dev/null
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    installed_ = true;
}

interrupt_ends_input::~interrupt_ends_input() {
    if (!installed_) {
        return;
    }
    sigaction(SIGINT, &previous_, nullptr);
    close(null_device);
    null_device = -1;
    input = -1;
}

}  // namespace plot_capital
