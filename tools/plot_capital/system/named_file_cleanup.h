#pragma once

#include <csignal>
#include <string>
#include <vector>

namespace plot_capital {

// Where a file system cannot make an unnamed file, the chart is first written under a
// temporary name, and a signal that ends the tool would leave that file behind. Until the
// chart is committed, every signal whose default action ends a process and that can be
// caught removes it first and then ends the tool as it would have: those sent to end a
// process (hangup, quit, terminate, the user, timer and CPU-limit signals), the faults
// (abort, segmentation, bus, floating-point, illegal instruction, trap, bad system call), the
// power, I/O and stack-fault signals and every real-time signal. SIGINT does the same
// through interrupt_ends_input. SIGXFSZ is left out: the tool ignores it and reports the
// failed write instead. A signal ignored by whoever started the tool stays ignored. SIGKILL
// cannot be caught: only the unnamed form is safe from it.

// The signals above, SIGINT aside.
const std::vector<int>& ending_signals();

// ending_signals() and SIGINT: what to hold off while the temporary file is made and its
// removal arranged.
sigset_t ending_signal_set();

// Removes `name` in the directory open on `directory_fd` on an ending signal from now on. A
// name too long to keep is not removed.
void remove_on_ending_signals(int directory_fd, const std::string& name);

// Stops removing the file: it has been renamed, or removed already.
void keep_on_ending_signals();

// For a handler of `signal`: removes the pending file, if there is one, and restores the
// signal's default action, which ends the tool once the handler returns. Safe in a signal
// handler.
void remove_pending_file_and_end(int signal) noexcept;

}  // namespace plot_capital
