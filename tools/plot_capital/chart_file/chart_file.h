#pragma once

#include <sys/types.h>
#include <unistd.h>

#include <cstddef>
#include <string>

#include "plot_capital/chart_file/chart_target.h"
#include "plot_capital/vocabulary/chart_format.h"

namespace plot_capital {

// The chart's file, as gnuplot writes it, and how it reaches its target (see chart_target).
// It is made in one of two forms and goes to one of three kinds of target:
//
//   form \ target   a file                        a descriptor              a file in place
//   --------------  ----------------------------  ------------------------  -------------------------
//   unnamed         O_TMPFILE in the file's       O_TMPFILE in TMPDIR       O_TMPFILE in TMPDIR
//                   directory                     (or /tmp)                 (or /tmp)
//   named fallback  a random name there, removed  a random name in TMPDIR,  as for a descriptor
//                   on failure and on ending      removed at once
//                   signals (ending_signals.h)
//   finish()        whole chart? mode and owner   whole chart? copied to    whole chart?
//                   set, fsync, close checked     the descriptor
//   commit()        named: renamed onto the name  nothing                   truncated, copied into
//                   unnamed: linked to the name,                            the file, fsync, close
//                   or to a random name renamed                             checked
//                   onto it; the directory synced
//   destructor      closed; a named file removed  closed                    closed
//
// Wherever it is made, the most a chart of its format takes (format_row::largest_chart) is
// reserved for it at once, so that a file system without that room fails before the input is
// read; finish() gives back what the chart did not take. The named fallback is taken only
// where the file system makes no unnamed files. Only a
// file's chart can be left behind: a named one by SIGKILL, and an unnamed one by SIGKILL in
// the instant between its link under a random name and the rename that replaces the file.
class chart_file {
public:
    // Checks the target (chart_target) and makes the chart's file. Throws chart_error when
    // the chart cannot go to `output` or its file cannot be made, or has not the room it needs. `input_fd` is the
    // input, which the chart may not replace; `format` the chart's.
    chart_file(const std::string& output, chart_format format, int input_fd);
    ~chart_file();
    chart_file(const chart_file&) = delete;
    chart_file& operator=(const chart_file&) = delete;

    int fd() const { return fd_; }

    // Checks that the chart is whole (is_whole_chart) and that it is written: to disk (fsync and close
    // succeeded) with the mode, owner and group it will have, or in full to a descriptor.
    // Throws chart_error otherwise.
    void finish();

    // Gives the finished chart the target's name, replacing any file of that name, or writes
    // it into a file in place. Throws chart_error when it cannot, and then leaves no file
    // (but a file in place, which a failed write can leave cut short).
    void commit();

    bool to_standard_output() const {
        return target_.where() == chart_target::kind::descriptor && target_.fd() == STDOUT_FILENO;
    }

private:
    void make_file();
    // Closes the chart's file and removes a named one.
    void discard();
    void keep_what_the_file_was() const;
    void commit_file();
    void commit_in_place();
    [[noreturn]] void fail(int error) const;
    [[noreturn]] void fail_to_take_the_name(int error) const;

    chart_target target_;
    chart_format format_;
    std::string temporary_;  // the named fallback's name, in the file's directory
    mode_t new_file_mode_ = 0;
    int fd_ = -1;
};

}  // namespace plot_capital
