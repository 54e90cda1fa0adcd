#include "plot_capital/system/group_ends_with_tool.h"

#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "plot_capital/system/named_file_cleanup.h"

namespace plot_capital {

namespace {

volatile std::sig_atomic_t held_group = 0;

// Kills the group, if one is held.
void end_group() noexcept {
    const pid_t group = held_group;
    if (group > 0) {
        const int saved_errno = errno;
        kill(-group, SIGKILL);
        errno = saved_errno;
    }
}

extern "C" void on_ending_signal(int signal) { end_group_and_tool(signal); }

}  // namespace

group_ends_with_tool::group_ends_with_tool(pid_t group) {
    held_group = group;
    for (const int signal : ending_signals()) {
        replaced entry{signal, {}};
        if (sigaction(signal, nullptr, &entry.previous) != 0 || entry.previous.sa_handler == SIG_IGN) {
            continue;
        }
        struct sigaction action {};
        action.sa_handler = on_ending_signal;
        sigfillset(&action.sa_mask);  // one ending at a time
        if (sigaction(signal, &action, nullptr) == 0) {
            replaced_.push_back(entry);
        }
    }
}

group_ends_with_tool::~group_ends_with_tool() {
    release();
    for (const replaced& entry : replaced_) {
        sigaction(entry.signal, &entry.previous, nullptr);
    }
}

void group_ends_with_tool::release() noexcept { held_group = 0; }

void end_group_and_tool(int signal) noexcept {
    end_group();
    remove_pending_file_and_end(signal);
}

}  // namespace plot_capital
