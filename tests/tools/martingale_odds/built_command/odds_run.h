#pragma once

#include <string>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/finished_run.h"

namespace martingale::odds {

// Runs `program` (martingale-odds unless given) with `arguments`, its standard output on
// `output_fd`, or read through a pipe when that is child_process::inherited. Bounded in time.
finished_run run_command(const std::vector<std::string>& arguments, int output_fd = child_process::inherited,
                         const std::string& program = MARTINGALE_ODDS);

}  // namespace martingale::odds
