#pragma once

#include <sys/types.h>

#include <cstdio>
#include <string_view>

namespace plot_capital {

// gnuplot, started at once (so that a missing gnuplot is known before the input is read)
// and waiting on its standard input for the script. It is started from an argument vector,
// never through a shell; its standard output is the chart file.
class gnuplot_process {
public:
    // Throws chart_error, saying how to install gnuplot when it is not found.
    explicit gnuplot_process(int output_fd);
    ~gnuplot_process();
    gnuplot_process(const gnuplot_process&) = delete;
    gnuplot_process& operator=(const gnuplot_process&) = delete;

    // Sends the script, ends gnuplot's input and waits for it. Throws chart_error with
    // gnuplot's first message when it fails.
    void run(std::string_view script);

private:
    int wait();

    pid_t pid_ = -1;
    int input_fd_ = -1;
    std::FILE* errors_ = nullptr;  // gnuplot's standard error, kept for the message
};

}  // namespace plot_capital
