#include "tests/tools/martingale_odds/built_command/odds_run.h"

namespace martingale::odds {

finished_run run_command(const std::vector<std::string>& arguments, int output_fd, const std::string& program) {
    return run_to_end(program, arguments, output_fd);
}

}  // namespace martingale::odds
