#include "tests/support/finished_run.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <limits>
#include <optional>

#include "tests/support/pipe_ends.h"
#include "tests/support/read_with_deadline.h"

namespace martingale {

finished_run run_to_end(const std::string& program, const std::vector<std::string>& arguments, int output_fd) {
    constexpr auto patience = std::chrono::seconds{120};
    constexpr std::size_t everything = std::numeric_limits<std::size_t>::max();
    pipe_ends output;
    pipe_ends errors;
    const bool read_output = output_fd == child_process::inherited;
    child_process command{
        program, arguments, {"PATH=/usr/bin:/bin"}, read_output ? output.write : output_fd, errors.write};
    output.close_write();
    errors.close_write();
    finished_run run;
    if (read_output) {
        run.output = read_until(output.read, everything, from_now(patience));
    }
    run.errors = read_until(errors.read, everything, from_now(patience));
    const std::optional<int> status = command.wait_for(patience);
    if (!status) {
        ADD_FAILURE() << program << " still running after " << patience.count() << " s";
        return run;
    }
    run.status = *status;
    run.exit_code = WIFEXITED(*status) ? WEXITSTATUS(*status) : -1;
    return run;
}

}  // namespace martingale
