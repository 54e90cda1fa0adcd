// What the program allocates once it runs: nothing. A library preloaded into it reports
// on standard error every allocation made after main() has started; what the C library
// and the C++ runtime allocate while the process starts is theirs, not the program's.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "reporting/vocabulary/simulation_constants.h"
#include "tests/program/program_under_test.h"
#include "tests/support/child_process.h"
#include "tests/support/pipe_ends.h"
#include "tests/support/read_with_deadline.h"

namespace martingale {
namespace {

constexpr auto patience = child_process::patience;

// The program's plain environment, and the report preloaded into it.
const std::vector<std::string> reported_environment = [] {
    std::vector<std::string> environment = plain_environment;
    environment.push_back(std::string("LD_PRELOAD=") + MARTINGALE_ALLOCATION_REPORT);
    return environment;
}();

// What the allocation report says of `program`, once `output_size` bytes of its standard
// output have been read (or it has ended), and what came on that output.
struct reported_run {
    std::string output;
    std::string report;
};

reported_run run_reported(const std::string& program, std::size_t output_size) {
    pipe_ends output;
    pipe_ends errors;
    child_process child{program, {}, reported_environment, output.write, errors.write};
    output.close_write();
    errors.close_write();
    reported_run run;
    run.output = read_until(output.read, output_size, from_now(patience));
    output.close_read();
    run.report = read_until(errors.read, std::numeric_limits<std::size_t>::max(), from_now(patience));
    EXPECT_TRUE(child.wait_for(patience)) << "still running " << patience.count() << " s after its reader went";
    return run;
}

// The report itself: it sees what main() allocates, and not what a static object's
// constructor allocated before main().
TEST(AllocationReport, TellsEveryAllocationMadeOnceMainHasStarted) {
    EXPECT_EQ(run_reported(MARTINGALE_ALLOCATING_PROGRAM, 1).report, "malloc(100)\ncalloc(3, 40)\nmalloc(200)\n");
}

// The program's lines past its first period, played in blocks and then replayed from the
// table of its losses, written through its output buffer: not one allocation.
TEST(Program, AllocatesNothingOnceStarted) {
    constexpr std::size_t first_period_lines = series_per_period / report_interval;
    const reported_run run = run_reported(program_path, 9'000'000);
    ASSERT_GT(static_cast<std::size_t>(std::count(run.output.begin(), run.output.end(), '\n')),
              first_period_lines + 1000)
        << "lines within " << patience.count() << " s";
    EXPECT_EQ(run.report, "");
}

}  // namespace
}  // namespace martingale
