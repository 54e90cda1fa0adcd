#pragma once

#include <signal.h>
#include <sys/types.h>

#include <string>
#include <vector>

namespace plot_capital {

// What a signal that ends the tool does, in one place: one handler for all of them, and a
// registry of what it must do before the tool ends.
//
// The ending signals are every signal whose default action ends a process and that can be
// caught: those sent to end a process (hangup, quit, terminate, the user, timer and
// CPU-limit signals), the faults (abort, segmentation, bus, floating-point, illegal
// instruction, trap, bad system call), the power, I/O and stack-fault signals and every
// real-time signal, and SIGINT. On any of them the handler kills gnuplot's process group, if
// one is held (gnuplot runs in a group of its own, out of reach of the terminal's Ctrl-C, and
// would be left running, reparented to PID 1, if it hangs); then removes the pending named
// chart, if there is one (where a file system makes no unnamed files the chart is first
// written under a temporary name); then ends the tool as the signal would have. The first
// SIGINT while an input is registered ends the input instead: /dev/null takes the input
// descriptor's place, so that the read in progress, restarted, or the next one finds the end
// of the input and the lines read so far are drawn.
//
// SIGPIPE and SIGXFSZ are ignored, so that a gnuplot that ends early, an output that is
// closed and a write past the file size limit (ulimit -f) fail with EPIPE or EFBIG and are
// reported. A signal ignored by whoever started the tool stays ignored. SIGKILL cannot be
// caught: only an unnamed chart is safe from it.

// The ending signals, SIGINT aside.
const std::vector<int>& ending_signals();

// ending_signals() and SIGINT: what to hold off while a registration must not be split from
// what it registers (a named file made, gnuplot started).
sigset_t ending_signal_set();

// Sets every signal's action as above. Called once, at the start, before anything is
// registered.
void set_signal_actions();

// SIGPIPE and SIGXFSZ, but those ignored when the tool started: the signals a child such as
// gnuplot is started with at their default action, so that it starts with them as the tool
// was started with them.
sigset_t signals_ignored_for_the_tool_alone();

// Kills `group` on an ending signal from now on, until forget_group().
void end_group_on_ending_signals(pid_t group) noexcept;
// The group's leader has ended (and is not yet reaped, so its number is not reused): from
// now on nothing is killed.
void forget_group() noexcept;

// Removes `name` in the directory open on `directory_fd` on an ending signal from now on. A
// name too long to keep is not removed.
void remove_on_ending_signals(int directory_fd, const std::string& name);
// Stops removing the file: it has been renamed, or removed already.
void keep_on_ending_signals() noexcept;

// For its lifetime the first SIGINT ends the input on `input_fd` rather than the tool, and
// a second ends the tool. Without effect where SIGINT was ignored when the tool started.
class interrupt_ends_input {
public:
    // Throws chart_error when /dev/null cannot be opened.
    explicit interrupt_ends_input(int input_fd);
    ~interrupt_ends_input();
    interrupt_ends_input(const interrupt_ends_input&) = delete;
    interrupt_ends_input& operator=(const interrupt_ends_input&) = delete;

private:
    int null_fd_ = -1;
};

}  // namespace plot_capital
