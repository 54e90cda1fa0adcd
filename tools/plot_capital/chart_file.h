#pragma once

#include <string>

namespace plot_capital {

// The chart's PNG, written to a temporary file in the output's directory and renamed onto
// the output only when complete, so a failure leaves no file, old or half-written, behind.
class chart_file {
public:
    // Creates the temporary file with the permissions of any new file (0666 less the umask).
    // Throws chart_error when `output` is a directory or its directory cannot be written.
    explicit chart_file(std::string output);
    ~chart_file();
    chart_file(const chart_file&) = delete;
    chart_file& operator=(const chart_file&) = delete;

    int fd() const { return fd_; }

    // Renames the temporary file onto the output. Throws chart_error if nothing was written.
    void commit();

private:
    std::string output_;
    std::string temporary_;
    int fd_ = -1;
};

}  // namespace plot_capital
