#pragma once

#include <csignal>
#include <string>

namespace plot_capital {

// Where a file system cannot make an unnamed file, the chart is first written under a
// temporary name, and a signal that ends the tool would leave that file behind. Until the
// chart is committed, the signals sent to end a process (hangup, quit, terminate, the user,
// timer and CPU-limit signals) remove it first and then end the tool as they would have;
// SIGINT does the same through interrupt_ends_input. Other signals that end a process by
// default (the real-time ones, for example) are not caught. A signal ignored by whoever
// started the tool stays ignored. SIGKILL cannot be caught: only the unnamed form is safe
// from it.

// Blocks the ending signals for its lifetime, so that none arrives between making the
// temporary file and arranging its removal.
class ending_signals_blocked {
public:
    ending_signals_blocked();
    ~ending_signals_blocked();
    ending_signals_blocked(const ending_signals_blocked&) = delete;
    ending_signals_blocked& operator=(const ending_signals_blocked&) = delete;

private:
    sigset_t previous_{};
};

// Removes `path` on an ending signal from now on. A path too long to keep is not removed.
void remove_on_ending_signals(const std::string& path);

// Stops removing the file: it has been renamed, or removed already.
void keep_on_ending_signals();

// For a handler of `signal`: removes the pending file, if there is one, and restores the
// signal's default action, which ends the tool once the handler returns. Safe in a signal
// handler.
void remove_pending_file_and_end(int signal) noexcept;

}  // namespace plot_capital
