#pragma once

#include <string>
#include <vector>

#include "tests/support/child_process.h"

namespace martingale {

// A built command run to its end, as a test sees it.
struct finished_run {
    std::string output;  // empty when standard output went to a descriptor of the test's
    std::string errors;
    int status = -1;     // the wait status
    int exit_code = -1;  // -1 when a signal ended it
};

// Runs `program` with `arguments` and PATH=/usr/bin:/bin alone, its standard output on
// `output_fd`, or read through a pipe when that is child_process::inherited, and waits for its
// end, two minutes at most (for the sanitized build on a small, busy machine): a failure of the
// test that runs it past them.
finished_run run_to_end(const std::string& program, const std::vector<std::string>& arguments,
                        int output_fd = child_process::inherited);

}  // namespace martingale
