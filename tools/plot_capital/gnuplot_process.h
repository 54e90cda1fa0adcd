#pragma once

#include <sys/types.h>

#include <cstdio>

#include "tools/plot_capital/gnuplot_script.h"

namespace plot_capital {

// gnuplot, started at once (so that a missing gnuplot is known before the input is read)
// and waiting on its standard input for the script. It is started from an argument vector,
// never through a shell, in a process group of its own; its standard output is the chart file.
class gnuplot_process {
public:
    // Throws chart_error, saying how to install gnuplot when it is not found.
    explicit gnuplot_process(int output_fd);
    ~gnuplot_process();
    gnuplot_process(const gnuplot_process&) = delete;
    gnuplot_process& operator=(const gnuplot_process&) = delete;

    // Gives gnuplot the script, ends its input and waits for it. Throws chart_error with
    // gnuplot's first message when it fails.
    void run(const gnuplot_script& script);

private:
    int wait();

    pid_t pid_ = -1;
    int input_fd_ = -1;
    std::FILE* errors_ = nullptr;  // gnuplot's standard error, kept for the message
    std::FILE* data_ = nullptr;    // the data blocks, on gnuplot's descriptor gnuplot_data_fd
};

}  // namespace plot_capital
