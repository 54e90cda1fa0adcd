#pragma once

#include <signal.h>
#include <sys/types.h>

#include <vector>

namespace plot_capital {

// gnuplot runs in a process group of its own, out of reach of the terminal's Ctrl-C, so a
// signal that ends the tool would leave it running, reparented to PID 1, if it hangs. For
// the lifetime of this object every signal of ending_signals() (named_file_cleanup.h) first
// kills `group`, then removes a pending named chart and ends the tool as it would have. A signal ignored by
// whoever started the tool stays ignored. SIGINT is interrupt_ends_input's: its second
// Ctrl-C calls end_group_and_tool().
class group_ends_with_tool {
public:
    explicit group_ends_with_tool(pid_t group);
    ~group_ends_with_tool();
    group_ends_with_tool(const group_ends_with_tool&) = delete;
    group_ends_with_tool& operator=(const group_ends_with_tool&) = delete;

    // The group's leader has ended (and is not yet reaped, so its number is not reused):
    // from now on nothing is killed.
    void release() noexcept;

private:
    struct replaced {
        int signal;
        struct sigaction previous;
    };
    std::vector<replaced> replaced_;
};

// For a handler of `signal`: kills the group, if one is held, then removes a pending named
// chart and ends the tool as the signal would (remove_pending_file_and_end). Safe in a signal
// handler.
void end_group_and_tool(int signal) noexcept;

}  // namespace plot_capital
