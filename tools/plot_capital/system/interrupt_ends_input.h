#pragma once

#include <csignal>

namespace plot_capital {

// Ctrl-C ends the input rather than the tool, so that `martingale | plot-capital`, stopped
// with Ctrl-C, draws the lines read so far. For its lifetime the first SIGINT puts /dev/null
// in place of the input descriptor: the read in progress, restarted, or the next one finds
// the end of the input, and the chart is drawn as for any other end. A second SIGINT ends the
// tool as SIGINT does by default (killing gnuplot's process group and removing a named
// temporary chart first). SIGINT ignored by
// whoever started the tool stays ignored.
class interrupt_ends_input {
public:
    // Throws chart_error when /dev/null cannot be opened.
    explicit interrupt_ends_input(int input_fd);
    ~interrupt_ends_input();
    interrupt_ends_input(const interrupt_ends_input&) = delete;
    interrupt_ends_input& operator=(const interrupt_ends_input&) = delete;

private:
    struct sigaction previous_ {};
    bool installed_ = false;
};

}  // namespace plot_capital
