#pragma once

#include <string>

namespace plot_capital {

// The chart's PNG. gnuplot writes it to an unnamed file in the output's directory, which no
// failure and no signal, SIGKILL included, can leave behind; the file takes the output's
// name only once it is whole and on disk. Replacing an existing output takes a link under a
// temporary name, renamed at once: only a SIGKILL between the two can leave that link. Where the file system cannot
// make an unnamed file, a temporary name in the same directory is used instead and removed on failure and on the
// signals that end the tool. With the output "-" the chart goes to standard output once it
// is whole.
class chart_file {
public:
    // Makes the file, with the permissions of any new file (0666 less the umask). Throws
    // chart_error when `output` exists and is not a regular file (or a link to one), or its
    // directory cannot be written.
    explicit chart_file(std::string output);
    ~chart_file();
    chart_file(const chart_file&) = delete;
    chart_file& operator=(const chart_file&) = delete;

    int fd() const { return fd_; }

    // Checks that the chart is a whole PNG and that it is written: to disk (fsync and close
    // succeeded), or in full to standard output. Throws chart_error otherwise.
    void finish();

    // Gives the finished chart the output's name, replacing any file of that name. Throws
    // chart_error when it cannot, and then leaves no file.
    void commit();

    bool to_standard_output() const { return output_ == "-"; }

private:
    std::string output_;
    std::string directory_;
    std::string temporary_;  // the temporary name, where the unnamed form is not available
    int fd_ = -1;
};

}  // namespace plot_capital
