// martingale-lines.exe run as a process: its help and its version reach standard output in
// the Windows text form and end with status 0, and a command line it refuses is said on
// standard error, with the usage, while nothing reaches standard output and it ends with 2.
#include <gtest/gtest.h>
#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/program/windows/started_program.h"
#include "tests/reporting/windows/crlf_stream.h"
#include "tools/martingale_lines/command_line.h"

namespace martingale {
namespace {

const std::string lines_path = MARTINGALE_LINES_PROGRAM;
const std::string usage_line = martingale_lines::usage_line;

// Runs martingale-lines.exe with `arguments` (one command line, as Windows passes it) to its end.
finished_program run_lines(const std::string& arguments) { return run_to_end(lines_path, arguments); }

TEST(LinesProgram, HelpAndVersionAreWrittenInTheWindowsTextForm) {
    const finished_program help = run_lines("--help");
    ASSERT_EQ(help.status, std::optional<DWORD>{0});
    EXPECT_EQ(help.errors, "");
    EXPECT_EQ(help.output.rfind(with_crlf(usage_line + "\n"), 0), 0u) << help.output;
    EXPECT_NE(help.output.find(with_crlf("  -h, --help  show this help\n")), std::string::npos) << help.output;
    EXPECT_TRUE(every_line_ends_in_cr_lf(help.output)) << help.output;
    EXPECT_TRUE(help.output.ends_with(".\r\n")) << help.output;
    EXPECT_EQ(run_lines("1 -h").output, help.output) << "the help wins over the lines";
    EXPECT_EQ(run_lines("--every 0 --help").output, help.output) << "the help wins over a refusal";

    const finished_program version = run_lines("--version");
    EXPECT_EQ(version.status, std::optional<DWORD>{0});
    EXPECT_EQ(version.output, "martingale-lines " MARTINGALE_VERSION "\r\n");
    EXPECT_EQ(version.errors, "");
}

TEST(LinesProgram, ARefusalSaysWhyOnStandardErrorAndWritesNothing) {
    struct refusal {
        const char* arguments;
        std::string why;
    };
    const std::vector<refusal> refusals{
        {"--colour", "unknown option: --colour"},
        {"0", "FIRST must be at least 1"},
        {"--every=2 --every 3 1", "--every given twice"},
        {"1 --every", "--every needs a value"},
        {"\"\"", "FIRST is not a number of decimal digits: \"\""},
    };
    for (const refusal& r : refusals) {
        SCOPED_TRACE(r.arguments);
        const finished_program run = run_lines(r.arguments);
        EXPECT_EQ(run.status, std::optional<DWORD>{2});
        EXPECT_EQ(run.output, "");
        EXPECT_EQ(run.errors, with_crlf("martingale-lines: " + r.why + "\n" + usage_line + "\n"));
    }
}

}  // namespace
}  // namespace martingale
