#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string>
#include <string_view>

#include "plot_capital/vocabulary/gnuplot_script.h"

namespace plot_capital {

// gnuplot, started at once (so that a missing gnuplot, or a scratch folder with no room for
// its data, is known before the input is read) and waiting on its standard input for the
// script. It is started from an argument vector, never through a shell, in a process group
// of its own that ends with the tool (ending_signals.h), and with its default settings: no start-up file
// (~/.gnuplot, the system's gnuplotrc) can change the chart, send it elsewhere or run a
// command. Its standard output is the chart file; its data blocks are in an unnamed scratch
// file; its standard error comes through a pipe, of which only the start is kept.
class gnuplot_process {
public:
    // What is kept of gnuplot's standard error: room for its first message many times over.
    static constexpr std::size_t kept_errors = std::size_t{64} << 10;
    // How long gnuplot is given to answer at its start.
    static constexpr int start_patience_ms = 30'000;

    // Starts gnuplot on the chart file `output_fd`, with `data_reserve` bytes reserved for its
    // data in the scratch folder (the most its data can take), and waits for it to answer, so
    // that a gnuplot that cannot run fails now. Throws chart_error, saying how to install
    // gnuplot when it is not found, and with its exit status and first message when it ends
    // at its start.
    gnuplot_process(int output_fd, std::size_t data_reserve);
    ~gnuplot_process();
    gnuplot_process(const gnuplot_process&) = delete;
    gnuplot_process& operator=(const gnuplot_process&) = delete;

    // Gives gnuplot the script, ends its input and waits for it. Throws chart_error with
    // gnuplot's first message when it fails, or the signal that ended it.
    void run(const gnuplot_script& script);

private:
    // Sends `commands` (all of them, or until gnuplot stops reading) while keeping what
    // gnuplot says, then ends its input and keeps what it says until it ends. Returns
    // whether every command was sent.
    bool converse(std::string_view commands);
    void keep_errors();
    void await_answer();
    // Closes the tool's ends of gnuplot's descriptors (gnuplot ends at the end of its input)
    // and waits for it.
    void end();
    int wait();

    std::size_t data_reserve_;
    pid_t pid_ = -1;
    int input_fd_ = -1;
    int errors_fd_ = -1;  // the read end of gnuplot's standard error
    int data_fd_ = -1;    // the data blocks, on gnuplot's descriptor gnuplot_data_fd
    int exit_fd_ = -1;    // readable once gnuplot has ended (-1 where the kernel has none)
    std::string errors_;  // the first kept_errors bytes gnuplot wrote to its standard error
};

}  // namespace plot_capital
